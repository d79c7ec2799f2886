/*
 * Tests the About dialog end to end against a local scripted service, real Qt boxes and a fake
 * launcher. The fixture builds the app state and an HTTP client that counts delivered replies, and
 * each test opens the dialog and then checks labels, boxes or started programs. Most labels are
 * filled at once from the last scanner and the owner record. The database label starts offline and
 * changes only when the service's time reply is delivered, so tests wait on the delivery count
 * rather than on a fixed time.
 */
#include "about/ui/about_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <memory>
#include <optional>

#include "about/ui/help_dialogs.h"
#include "app/ui/main_window.h"
#include "app/ui/window_bridge.h"
#include "platform/file_app_folder.h"
#include "platform/qt/curl_http_client.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/steady_clock.h"
#include "registration/registration_file.h"
#include "sim/service/service_stand_in.h"
#include "support/child_widget.h"
#include "support/delivery_counting_http_client.h"
#include "support/event_loop_wait.h"
#include "support/fake_launcher.h"
#include "support/fake_settings.h"
#include "support/fixed_date_time.h"
#include "support/fixed_locale_info.h"
#include "support/service_stand_in_support.h"
#include "support/shown_text.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

using namespace std::chrono_literals;

constexpr auto kGuard = 10s;  // a hang guard, never reached by a passing test

// The program around the About dialog: its state, the service stand-in, the
// boxes and the other programs of the computer.
class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The service must be listening before its base URL goes into the state, because every dialog
    // opened later sends its request there.
    ASSERT_NE(standIn.listen(), 0);
    state->ServerBaseUrl = standIn.baseUrl();
    // Without this table the country label has no names to show. The default owner's country 1
    // comes out as "United Kingdom" in the cases below.
    BuildCountryNames(state->owner.CountryNames);
    SetOwner("Ann Smith", 1);
  }
  // Dialogs that closed themselves go before the client they listen to.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  void SetOwner(const std::string& name, std::int16_t country) {
    // The lock is held while both fields change, so a reader holding the same mutex sees the name
    // and the country from one call.
    std::lock_guard lock(state->owner.mutex);
    state->owner.Record.OwnerName = name;
    state->owner.Record.CountryNumber = country;
  }
  void Reply(const std::string& serverTime) {
    // Only requests made after this change get the new server time. The time text alone decides
    // whether the database label reads online or offline.
    standIn.changeScript([&](sim::ServiceScript& s) { s.serverTime = serverTime; });
  }
  std::unique_ptr<AboutDialog> Open() {
    // The scanner getter is a lambda that reads lastScanner each time it is called. A test can
    // therefore change lastScanner after Open, and the dialog picks up the new value on its next
    // refresh, as the resize test relies on.
    auto about =
        std::make_unique<AboutDialog>(AboutServices{*state, http, dialogs, launcher, [this] { return lastScanner; }});
    about->show();
    return about;
  }
  // Waits until the window has taken in `count` replies.
  void WaitForReplies(int count) {
    // The event loop has to keep running so the reply can be delivered. A plain sleep would block
    // that delivery.
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return http.delivered >= count; }, kGuard));
  }
  std::unique_ptr<HelpDialogs> Help() {
    // This help object has no parent widget. It serves the tests that open About through openAbout
    // and follow the registration flow.
    return std::make_unique<HelpDialogs>(
        HelpServices{*state, http, folder, settings, dialogs, locale, launcher, [this] { return lastScanner; }},
        nullptr);
  }

  sim::ServiceStandIn standIn;
  CurlHttpClient curlHttp;
  // Every request goes through the real curl client. This wrapper only counts replies as they are
  // delivered, and WaitForReplies waits on that count.
  test::DeliveryCountingHttpClient http{curlHttp};
  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  QtDialogs dialogs;
  test::FakeLauncher launcher;
  ScannerIdentity lastScanner;
  test::TempFolder temp;
  FileAppFolder folder{temp.path()};
  test::FakeSettings settings;
  test::FixedLocaleInfo locale{"44"};
};

// In every case, every label except the database one must be right before any reply arrives. The
// cases pair "12abc" and "1700000000" with Online, and "abc", "0", "", and a refused connection
// with Offline.
TEST_F(AboutTest, LabelsShowAtOnceAndTheDatabaseLabelFollowsTheReply) {
  struct Case {
    double serialNumber;
    std::string version;
    std::int16_t country;
    std::optional<std::string> serverTime;  // nothing: the connection is refused
    std::string serialLabel;
    std::string versionLabel;
    std::string countryLabel;
    std::string databaseLabel;
  };
  // Serial 0 with an empty version reads "Not Connected". Countries 0 and 1 both read "United
  // Kingdom". Some country names carry trailing spaces, and those spaces are expected exactly.
  const Case cases[] = {
      {.serialNumber = 1,
       .version = "H1",
       .country = 0,
       .serverTime = "12abc",
       .serialLabel = "Scanner S/N: 060540",
       .versionLabel = "Scanner Version: H1",
       .countryLabel = "Registration Country: United Kingdom",
       .databaseLabel = "Chip Sentinel Database Online"},
      {.serialNumber = 16777215,
       .version = "W2",
       .country = 1,
       .serverTime = "abc",
       .serialLabel = "Scanner S/N: 16837754",
       .versionLabel = "Scanner Version: W2",
       .countryLabel = "Registration Country: United Kingdom",
       .databaseLabel = "Chip Sentinel Database Offline"},
      {.serialNumber = 0,
       .version = "",
       .country = 84,
       .serverTime = "0",
       .serialLabel = "Scanner S/N: Not Connected",
       .versionLabel = "Scanner Version: Not Connected",
       .countryLabel = "Registration Country: Ireland",
       .databaseLabel = "Chip Sentinel Database Offline"},
      {.serialNumber = 12345,
       .version = "H2",
       .country = 3,
       .serverTime = "",
       .serialLabel = "Scanner S/N: 072884",
       .versionLabel = "Scanner Version: H2",
       .countryLabel = "Registration Country: Germany ",
       .databaseLabel = "Chip Sentinel Database Offline"},
      {.serialNumber = 12345,
       .version = "H2",
       .country = 3,
       .serverTime = std::nullopt,
       .serialLabel = "Scanner S/N: 072884",
       .versionLabel = "Scanner Version: H2",
       .countryLabel = "Registration Country: Germany ",
       .databaseLabel = "Chip Sentinel Database Offline"},
      {.serialNumber = 12345,
       .version = "H2",
       .country = 64,
       .serverTime = "1700000000",
       .serialLabel = "Scanner S/N: 072884",
       .versionLabel = "Scanner Version: H2",
       .countryLabel = "Registration Country: France  ",
       .databaseLabel = "Chip Sentinel Database Online"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serialLabel + " " + c.serverTime.value_or("(refused)"));
    // lastScanner is read by the getter given in Open, so it must be set before the dialog is
    // created.
    lastScanner = {c.serialNumber, c.version};
    SetOwner("Ann Smith", c.country);
    // A refused connection still counts as one delivered reply. That is why the wait below ends in
    // the refused case too.
    state->ServerBaseUrl = c.serverTime ? standIn.baseUrl() : test::RefusingBaseUrl();
    if (c.serverTime) Reply(*c.serverTime);
    // The delivery count is never reset between cases, so the target is counted from this point.
    const int repliesBefore = http.delivered;

    auto about = Open();
    // Shown before the service answers.
    EXPECT_EQ(about->windowTitle(), "About Vela Scanner");
    EXPECT_EQ(test::Child<QLabel>(*about, "lblVersion")->text(), "Software Version: 1.2");
    EXPECT_EQ(test::Child<QLabel>(*about, "lblSerialNumber")->text().toStdString(), c.serialLabel);
    EXPECT_EQ(test::Child<QLabel>(*about, "lblScannerVersionLabel")->text().toStdString(), c.versionLabel);
    EXPECT_EQ(test::Child<QLabel>(*about, "RegNameLabel")->text(), "Registered Name: Ann Smith");
    EXPECT_EQ(test::Child<QLabel>(*about, "CountryLabel")->text().toStdString(), c.countryLabel);
    EXPECT_EQ(test::Child<QLabel>(*about, "lblDatabaseLabel")->text(), "Chip Sentinel Database Offline");

    WaitForReplies(repliesBefore + 1);
    // Only the database label is checked here. The other labels were already checked before the
    // reply.
    EXPECT_EQ(test::Child<QLabel>(*about, "lblDatabaseLabel")->text().toStdString(), c.databaseLabel);
  }
}

// A resize refills every label from the current state and sends a fresh request to the service.
TEST_F(AboutTest, ResizingFillsEveryLabelAfreshAndAsksTheServiceAgain) {
  Reply("0");
  auto about = Open();
  WaitForReplies(1);
  ASSERT_EQ(test::Child<QLabel>(*about, "lblDatabaseLabel")->text(), "Chip Sentinel Database Offline");

  // These changes come after the dialog was filled, so they can appear only through the refresh
  // that the resize triggers.
  lastScanner = {1, "W1"};
  SetOwner("Bob Jones", 84);
  Reply("1700000000");
  about->resize(about->size() + QSize(40, 30));
  WaitForReplies(2);

  EXPECT_EQ(test::Child<QLabel>(*about, "lblSerialNumber")->text(), "Scanner S/N: 060540");
  EXPECT_EQ(test::Child<QLabel>(*about, "lblScannerVersionLabel")->text(), "Scanner Version: W1");
  EXPECT_EQ(test::Child<QLabel>(*about, "RegNameLabel")->text(), "Registered Name: Bob Jones");
  EXPECT_EQ(test::Child<QLabel>(*about, "CountryLabel")->text(), "Registration Country: Ireland");
  EXPECT_EQ(test::Child<QLabel>(*about, "lblDatabaseLabel")->text(), "Chip Sentinel Database Online");
  // There are exactly two requests: one when the dialog opened and one for the resize.
  EXPECT_EQ(standIn.requests().size(), 2u);
}

TEST_F(AboutTest, ChangeRegistrationAsksAndOnYesOpensTheRegistrationForm) {
  // Scans all top-level widgets for a visible registration form and returns the last one found, or
  // null when none is visible.
  auto findForm = [] {
    RegistrationDialog* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<RegistrationDialog*>(w); form && form->isVisible()) found = form;
    }
    return found;
  };
  for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
    SCOPED_TRACE(answer == BoxAnswer::Yes ? "Yes" : "No");
    // The shown boxes are cleared each round, so index 0 is always this round's confirmation box.
    dialogs.clearShown();
    const auto help = Help();
    // A QPointer is used because on Yes the About dialog may delete itself. The pointer then reads
    // null instead of dangling.
    QPointer<AboutDialog> about = help->openAbout();
    // The answer is queued before the click, because the click shows the box at once.
    dialogs.setNextAnswer(answer);
    test::Child<QPushButton>(*about, "RegistrationButton")->click();

    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              "Changing registration country will require the scanner to be reset, do you want to continue?");
    EXPECT_EQ(dialogs.shown()[0].title, "");
    EXPECT_EQ(dialogs.shown()[0].icon, BoxIcon::None);
    EXPECT_EQ(dialogs.shown()[0].buttons, BoxButtons::YesNo);
    // On No, the About dialog stays open, no form appears and no registration file is written. The
    // dialog is deleted here before the next round opens another.
    if (answer == BoxAnswer::No) {
      QApplication::processEvents();
      EXPECT_TRUE(about && about->isVisible());
      EXPECT_EQ(findForm(), nullptr);
      EXPECT_FALSE(folder.exists(kRegistrationFileName));
      delete about;
      continue;
    }
    // On Yes, About is hidden or already gone, and the form opens later from the event loop.
    EXPECT_TRUE(about.isNull() || !about->isVisible());
    ASSERT_TRUE(test::RunEventLoopUntil([&] { return findForm() != nullptr; }, kGuard));
    RegistrationDialog* form = findForm();
    EXPECT_TRUE(form->isModal());
    // The form's country combo starts at the owner's country, which is 1 from SetUp and shows as
    // "United Kingdom".
    EXPECT_EQ(test::Child<QComboBox>(*form, "CountryCombo")->currentText(), "United Kingdom");
    // Closing the form may ask a question. It is answered Yes so that the form really closes.
    dialogs.setNextAnswer(BoxAnswer::Yes);
    form->close();
    EXPECT_TRUE(test::RunEventLoopUntil([&] { return findForm() == nullptr; }, kGuard));
    // Runs the pending deleteLater calls so that the closed About dialog is actually destroyed
    // before the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());  // closed About is gone
  }
}

// With no viewer installed, the click shows one box and starts nothing. Once a viewer is
// installed, the same button starts it and shows no further box.
TEST_F(AboutTest, SystemInfoStartsTheViewerOrSaysItIsUnavailable) {
  auto about = Open();
  dialogs.setNextAnswer(BoxAnswer::Ok);
  test::Child<QPushButton>(*about, "cmdSysInfo")->click();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, "System Information Is Unavailable At This Time");
  EXPECT_TRUE(launcher.started.empty());

  // The fake launcher's installed map links a program name to the path it reports.
  launcher.installed = {{"kinfocenter", "/usr/bin/kinfocenter"}};
  test::Child<QPushButton>(*about, "cmdSysInfo")->click();
  EXPECT_EQ(launcher.started, std::vector<std::string>{"/usr/bin/kinfocenter"});
  EXPECT_EQ(dialogs.shown().size(), 1u);
  // The "&" marks the keyboard shortcut in the button text. The accessible name leaves it out.
  EXPECT_EQ(test::Child<QPushButton>(*about, "cmdSysInfo")->text(), "&System Info...");
  EXPECT_EQ(test::Child<QPushButton>(*about, "cmdSysInfo")->accessibleName(), "System Info...");
}

// Markup in the owner's name or the scanner version must appear as typed characters, not be
// rendered as rich text.
TEST_F(AboutTest, TheOwnersNameAndTheScannersVersionAreShownAsReceived) {
  lastScanner = {12345, "<i>W1"};
  SetOwner("<b>Ann</b> <font color=red>Smith</font>", 1);
  state->ServerBaseUrl = test::RefusingBaseUrl();
  auto about = Open();
  EXPECT_EQ(test::ShownText(test::Child<QLabel>(*about, "RegNameLabel")),
            "Registered Name: <b>Ann</b> <font color=red>Smith</font>");
  EXPECT_EQ(test::ShownText(test::Child<QLabel>(*about, "lblScannerVersionLabel")), "Scanner Version: <i>W1");
  // Waiting for the refused reply means it is delivered while the dialog still exists.
  WaitForReplies(1);
}

TEST_F(AboutTest, OkClosesTheDialog) {
  auto about = Open();
  // OK hides the dialog and accepts it, so result() reports Accepted.
  test::Child<QPushButton>(*about, "cmdOK")->click();
  EXPECT_FALSE(about->isVisible());
  EXPECT_EQ(about->result(), QDialog::Accepted);
}

// The read session's report reaches the main window through the scanner
// link's bridge and from there the About dialog.
TEST_F(AboutTest, TheScannerAReadSessionIdentifiedShowsInAbout) {
  QtFileDialogs fileDialogs;
  QtClipboard clipboard;
  test::FixedDateTime dateTime;
  MainWindow window(*state, MainWindowServices{settings, dialogs, fileDialogs, clipboard, dateTime});
  // The link clock is built with a stop flag that is never set and a no-op callback. Only the
  // bridge needs it here.
  const std::atomic<bool> stopping{false};
  SteadyClock time;
  LinkClock linkClock(time, stopping, [] {});
  CallQueue windowThread;
  // The bridge's last callback always answers true.
  WindowBridge bridge(window, windowThread, dialogs, linkClock, [](int) { return true; });
  HelpDialogs help(
      HelpServices{*state, http, folder, settings, dialogs, locale, launcher, [&] { return window.lastScanner(); }},
      &window);
  QObject::connect(&window, &MainWindow::aboutRequested, &help, &HelpDialogs::openAbout);

  // The identity reaches the window through the window-thread queue, not at once. The wait below
  // runs until the window has it.
  bridge.showScannerIdentity(16777215, "W2");
  ASSERT_TRUE(test::RunEventLoopUntil([&] { return window.lastScanner().SerialNumber != 0; }, kGuard));
  // openAbout is connected to this signal, and the help object's parent is the window. So the new
  // dialog becomes the window's child, which findChild relies on.
  emit window.aboutRequested();

  auto* about = window.findChild<AboutDialog*>();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isModal());
  EXPECT_EQ(test::Child<QLabel>(*about, "lblSerialNumber")->text(), "Scanner S/N: 16837754");
  EXPECT_EQ(test::Child<QLabel>(*about, "lblScannerVersionLabel")->text(), "Scanner Version: W2");
  // Clicking OK closes the dialog before the window and bridge on the stack are destroyed.
  test::Child<QPushButton>(*about, "cmdOK")->click();
}

}  // namespace
}  // namespace vela
