/*
 * Tests the update dialog against the scripted service and a launcher that starts real programs.
 * The dialog shows the current version and fetches the published one, and enables Update only for
 * a newer version. Update downloads the installer into the data folder, marks it executable and
 * asks to start it. Yes starts the installer and calls the launcher's end callback, which the
 * fixture counts.
 */
#include "about/ui/update_dialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>

#include "platform/file_app_folder.h"
#include "platform/qt/curl_http_client.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_launcher.h"
#include "sim/service/service_stand_in.h"
#include "support/child_widget.h"
#include "support/delivery_counting_http_client.h"
#include "support/event_loop_wait.h"
#include "support/shown_text.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kGuard = 10s;  // a hang guard, never reached by a passing test

// An installer that leaves a mark next to itself when it runs.
const Bytes kStubInstaller = "#!/bin/sh\ntouch \"$0.started\"\n";

// The program around the update dialog: the service stand-in, a data folder
// inside a folder of its own (so a file placed beside it shows), the boxes,
// and a launcher that starts real programs but records the end of this one.
class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The service must listen before the dialog is opened, since Open waits for its reply.
    ASSERT_NE(standIn.listen(), 0);
    state->ServerBaseUrl = standIn.baseUrl();
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  void Publish(const std::string& versionText) {
    // Sets the text that the version endpoint returns to later requests.
    standIn.changeScript([&](sim::ServiceScript& s) { s.softwareVersion = versionText; });
  }
  void Serve(const std::string& endpoint, int status, Bytes body) {
    // From now on, requests to this endpoint get the given status and body.
    standIn.changeScript([&](sim::ServiceScript& s) { s.canned[endpoint] = {status, std::move(body), false}; });
  }
  // Opens the dialog and waits until it has the published version.
  std::unique_ptr<UpdateDialog> Open() {
    // The first checks run before any reply arrives: the current version is shown and the button
    // is off. The wait then needs at least one delivery, so callers reset the count before calling
    // Open.
    auto update = std::make_unique<UpdateDialog>(UpdateServices{*state, http, folder, launcher, dialogs});
    update->show();
    EXPECT_EQ(test::Child<QLabel>(*update, "VersionLabel")->text(), "Current Version: 1.2");
    EXPECT_FALSE(test::Child<QPushButton>(*update, "UpdateButton")->isEnabled());
    EXPECT_TRUE(test::RunEventLoopUntil([&] { return http.delivered >= 1; }, kGuard));
    return update;
  }
  // Clicks "Update" and waits until the download has been dealt with.
  void ClickUpdate(UpdateDialog& update) {
    // The wait needs one more delivery than before the click. The button shows "Please Wait" and
    // stays off until the download has been handled.
    const int before = http.delivered;
    test::Child<QPushButton>(update, "UpdateButton")->click();
    EXPECT_EQ(test::Child<QPushButton>(update, "UpdateButton")->text(), "Please Wait");
    EXPECT_FALSE(test::Child<QPushButton>(update, "UpdateButton")->isEnabled());
    EXPECT_TRUE(test::RunEventLoopUntil([&] { return http.delivered > before; }, kGuard));
  }
  std::vector<std::string> RequestedEndpoints() {
    std::vector<std::string> endpoints;
    for (const auto& r : standIn.requests()) endpoints.push_back(r.endpoint());
    return endpoints;
  }
  // Every file under the temporary folder, the data folder's included.
  std::vector<std::string> FilesOnDisk() {
    std::vector<std::string> files;
    // Everything under the temporary folder is walked, not just the data folder. A file written
    // beside the data folder would show up here too.
    for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
      if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), temp.path()).string());
    }
    return files;
  }
  void ExpectDownloadFailedBox() {
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Unable to download new version");
    EXPECT_EQ(dialogs.shown()[0].title, "Error");
    EXPECT_EQ(dialogs.shown()[0].icon, BoxIcon::None);
    EXPECT_EQ(dialogs.shown()[0].buttons, BoxButtons::Ok);
  }

  sim::ServiceStandIn standIn;
  CurlHttpClient curlHttp;
  test::DeliveryCountingHttpClient http{curlHttp};
  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  test::TempFolder temp;
  FileAppFolder folder{temp.path() / "data"};
  QtDialogs dialogs;
  // Counts the calls to the launcher's end callback, which stand for the program ending. These
  // tests never end the program itself.
  int ends = 0;
  QtLauncher launcher{[this] { ++ends; }};
};

TEST_F(UpdateTest, OffersTheUpdateOnlyForANewerPublishedVersion) {
  const struct {
    std::string reply;
    std::string available;
    bool enabled;
  } cases[] = {
      {"1.2", "Latest Version: 1.2", false},         {"1.3", "Latest Version: 1.3", true},
      {"1.21", "Latest Version: 1.21", true},        {"2", "Latest Version: 2", true},
      {"1.3\r\n", "Latest Version: 1.3\r\n", true},  {"1.3<b>beta", "Latest Version: 1.3<b>beta", true},
      {"", "Latest Version: Not Available", false},  {"abc", "Latest Version: Not Available", false},
      {"0", "Latest Version: Not Available", false}, {"../x", "Latest Version: Not Available", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    Publish(c.reply);
    // The count is reset so that Open waits for this dialog's own reply rather than one from an
    // earlier case.
    http.delivered = 0;
    auto update = Open();
    EXPECT_EQ(update->windowTitle(), "Check for Updates");
    // Markup in the published text is shown as typed characters.
    EXPECT_EQ(test::ShownText(test::Child<QLabel>(*update, "AvailableLabel")).toStdString(), c.available);
    EXPECT_EQ(test::Child<QPushButton>(*update, "UpdateButton")->isEnabled(), c.enabled);
    EXPECT_EQ(test::Child<QPushButton>(*update, "UpdateButton")->text(), "Update");
    EXPECT_EQ(test::Child<QPushButton>(*update, "CancelButton")->text(), "Exit");
  }
  // A service that cannot be reached offers nothing either.
  state->ServerBaseUrl = "http://127.0.0.1:1/beta/";
  http.delivered = 0;
  auto update = Open();
  EXPECT_EQ(test::Child<QLabel>(*update, "AvailableLabel")->text(), "Latest Version: Not Available");
  EXPECT_FALSE(test::Child<QPushButton>(*update, "UpdateButton")->isEnabled());
}

TEST_F(UpdateTest, StartsTheDownloadedInstallerOnlyAfterTheUserAgreedAndThenEnds) {
  // The version text goes into the names as received, a trailing line break
  // included; the URL carries it escaped.
  const struct {
    std::string reply;
    std::string path;
    std::string fileName;
  } cases[] = {
      {"1.3", "/setup1.3.exe", "setup1.3.exe"},
      {"1.3\r\n", "/setup1.3%0D%0A.exe", "setup1.3\r\n.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    dialogs.clearShown();
    standIn.clearRequests();
    http.delivered = 0;
    ends = 0;
    Publish(c.reply);
    // The endpoint is the path without its leading slash. For "1.3\r\n" it is the percent-escaped
    // form that the request will carry.
    Serve(c.path.substr(1), 200, kStubInstaller);
    auto update = Open();
    dialogs.setNextAnswer(BoxAnswer::Yes);
    ClickUpdate(*update);

    // Fetched from the root of the service's host.
    const auto requests = standIn.requests();
    // Two requests: the version check first, then the installer download.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path(), c.path);
    const fs::path installer = temp.path() / "data" / c.fileName;
    EXPECT_EQ(folder.read(c.fileName), kStubInstaller);
    // The saved installer must be executable, or the launcher could not start it.
    EXPECT_NE(fs::status(installer).permissions() & fs::perms::owner_exec, fs::perms::none);

    ASSERT_EQ(dialogs.shown().size(), 1u);
    // The message is built from the raw reply, so a line break from the version also appears
    // inside the URL part of the text.
    EXPECT_EQ(dialogs.shown()[0].text,
              "The new version has been downloaded from http://127.0.0.1:" + std::to_string(standIn.port()) + "/setup" +
                  c.reply + ".exe and saved as:\n" + installer.string() +
                  "\n\nStart this program now? Vela Scanner closes when it starts.");
    EXPECT_EQ(dialogs.shown()[0].title, "Start Update");
    EXPECT_EQ(dialogs.shown()[0].buttons, BoxButtons::YesNo);
    // The end is reported as soon as Yes is answered. The installer runs on its own afterwards,
    // which is why its mark is waited for below.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(test::RunEventLoopUntil([&] { return fs::exists(installer.string() + ".started"); }, kGuard));
  }
}

TEST_F(UpdateTest, ADeclinedStartKeepsTheInstallerAndTheProgram) {
  Publish("2");
  Serve("setup2.exe", 200, kStubInstaller);
  auto update = Open();
  dialogs.setNextAnswer(BoxAnswer::No);
  ClickUpdate(*update);

  // Declining keeps the downloaded installer and the program running, and makes Update usable
  // again.
  EXPECT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(FilesOnDisk(), std::vector<std::string>{"data/setup2.exe"});
  EXPECT_EQ(test::Child<QPushButton>(*update, "UpdateButton")->text(), "Update");
  EXPECT_TRUE(test::Child<QPushButton>(*update, "UpdateButton")->isEnabled());
}

TEST_F(UpdateTest, AFailedDownloadLeavesNoInstallerAndCanBeTriedAgain) {
  const struct {
    const char* name;
    int status;
    Bytes body;
  } cases[] = {
      {"not found", 404, "<HTML>Not Found</HTML>"},
      {"server error", 500, "oops"},
      {"empty", 200, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.clearShown();
    http.delivered = 0;
    Publish("1.3");
    Serve("setup1.3.exe", c.status, c.body);
    // A file left by an earlier try must also be gone after a failed download, as the empty file
    // list below requires.
    ASSERT_TRUE(folder.write("setup1.3.exe", "left from an earlier try"));
    auto update = Open();
    dialogs.setNextAnswer(BoxAnswer::Ok);
    ClickUpdate(*update);

    ExpectDownloadFailedBox();
    // A 404, a 500 and an empty 200 all count as failures, and after each one nothing is left on
    // disk.
    EXPECT_TRUE(FilesOnDisk().empty());
    EXPECT_EQ(test::Child<QPushButton>(*update, "UpdateButton")->text(), "Update");
    EXPECT_TRUE(test::Child<QPushButton>(*update, "UpdateButton")->isEnabled());
    EXPECT_EQ(ends, 0);
  }
}

TEST_F(UpdateTest, RefusesAVersionThatWouldPlaceTheInstallerElsewhere) {
  // Each of these texts is still above 1.2, so Update is enabled. Yet the click must not download
  // anything.
  for (const std::string reply : {"1.3/evil", "2/../../escape", "1.3\\..\\..\\escape", "1.3\x01"}) {
    SCOPED_TRACE(reply);
    dialogs.clearShown();
    standIn.clearRequests();
    http.delivered = 0;
    Publish(reply);
    auto update = Open();
    ASSERT_TRUE(test::Child<QPushButton>(*update, "UpdateButton")->isEnabled());
    dialogs.setNextAnswer(BoxAnswer::Ok);
    // A plain click is used instead of ClickUpdate, because no download request is made and
    // waiting for a delivery would only run into the guard.
    test::Child<QPushButton>(*update, "UpdateButton")->click();

    ExpectDownloadFailedBox();
    // Only the version check reached the service, and no installer was requested.
    EXPECT_EQ(RequestedEndpoints(), std::vector<std::string>{"softwareversion.php"});
    EXPECT_TRUE(FilesOnDisk().empty());
    EXPECT_EQ(test::Child<QPushButton>(*update, "UpdateButton")->text(), "Update");
    EXPECT_EQ(ends, 0);
  }
}

TEST_F(UpdateTest, ExitClosesTheDialog) {
  auto update = Open();
  // Exit hides the dialog without any request or box.
  test::Child<QPushButton>(*update, "CancelButton")->click();
  EXPECT_FALSE(update->isVisible());
}

}  // namespace
}  // namespace vela
