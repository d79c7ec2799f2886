#include "app/ui/window_bridge.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_file_dialogs.h"
#include "scanner/link_clock.h"
#include "sim/virtual_clock.h"
#include "support/fake_dialogs.h"
#include "support/fake_settings.h"
#include "support/fixed_date_time.h"

namespace vela {
namespace {

// The link's side of the bridge on this thread: its clock runs `whileWaiting`
// in every wait, which stands for the window's thread getting on with its
// work meanwhile.
struct BridgeRig {
  BridgeRig()
      : window(*state, MainWindowServices{settings, dialogs, fileDialogs, clipboard, dateTime}),
        clock(time, stop, [this] { whileWaiting(); }),
        bridge(window, windowThread, dialogs, clock, [](int) { return true; }) {}

  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  test::FakeSettings settings;
  test::FakeDialogs dialogs;
  QtFileDialogs fileDialogs;
  QtClipboard clipboard;
  test::FixedDateTime dateTime;
  MainWindow window;
  sim::VirtualClock time;
  std::atomic<bool> stop{false};
  std::function<void()> whileWaiting = [] {};
  LinkClock clock;
  CallQueue windowThread;
  WindowBridge bridge;
};

TEST(WindowBridge, QuestionIsAnsweredOnTheWindowsThreadWhileTheLinkWaits) {
  BridgeRig rig;
  rig.dialogs.answers = {BoxAnswer::Yes};
  int waits = 0;
  rig.whileWaiting = [&] {
    if (++waits == 3) QCoreApplication::processEvents();  // the owner answers
  };
  EXPECT_TRUE(rig.bridge.askYesNo("Do you want to clear the scanned chips from memory?", "Clearing Scanned Chips"));
  ASSERT_EQ(rig.dialogs.shown.size(), 1u);
  EXPECT_EQ(rig.dialogs.shown[0].title, "Clearing Scanned Chips");
  EXPECT_GE(waits, 3);
}

// The program is ending: its window is going away, so a session that ends
// through its failure path meanwhile shows no box, and a question still open
// counts as closed.
TEST(WindowBridge, StoppingLinkShowsNoBoxAndTakesAnOpenQuestionAsClosed) {
  {
    BridgeRig rig;
    rig.stop = true;
    rig.dialogs.answers = {BoxAnswer::Yes, BoxAnswer::Ok, BoxAnswer::Ok};
    EXPECT_FALSE(rig.bridge.askYesNo("Do you want to clear the scanned chips from memory?", "Clearing Scanned Chips"));
    rig.bridge.showErrorBox("Device Unplugged during write: SE", "USB Fail");
    EXPECT_EQ(rig.bridge.messageBox("text", "", BoxIcon::None, BoxButtons::OkCancel), BoxAnswer::Cancel);
    EXPECT_EQ(rig.bridge.inputBox("prompt", "", "default"), std::nullopt);
    QCoreApplication::sendPostedEvents();  // the window's thread gets to its work
    EXPECT_TRUE(rig.dialogs.shown.empty());
  }
  {
    BridgeRig rig;
    rig.dialogs.answers = {BoxAnswer::Yes};
    const double askedAt = rig.time.now();
    rig.whileWaiting = [&] {
      if (rig.time.now() >= askedAt + 5) rig.stop = true;  // the question is still open
    };
    EXPECT_FALSE(rig.bridge.askYesNo("Do you want to clear the scanned chips from memory?", "Clearing Scanned Chips"));
    EXPECT_LT(rig.time.now() - askedAt, 5.1);
  }
}

}  // namespace
}  // namespace vela
