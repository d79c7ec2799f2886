/*
 * Tests the keyboard wedge setup dialog, which edits the end character code. The fixture holds the
 * AppState whose flags the dialog edits and a FakeSettings it saves to. Enter builds the dialog
 * the way the menu item does, replaces the EndCodeText entry by typing, leaves by a given action,
 * checks that the dialog is hidden and returns its result. The tests check the controls shown, how
 * entries become codes on OK, that leaving any other way changes nothing, and that a saved code
 * shows on reopening and is read back by startup.
 */
#include "wedge/ui/wedge_setup_dialog.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/startup.h"
#include "platform/file_app_folder.h"
#include "support/child_widget.h"
#include "support/fake_settings.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

class WedgeSetupDialogTest : public ::testing::Test {
 protected:
  // Opens the dialog as the menu item does, types `entry` and leaves by `leave`.
  int Enter(const QString& entry, const std::function<void(WedgeSetupDialog&)>& leave) {
    WedgeSetupDialog dialog(state->flags, settings);
    dialog.show();
    // The field opens holding the current code, so without clearing it the typed entry would be
    // appended to it.
    test::Child<QLineEdit>(dialog, "EndCodeText")->clear();
    QTest::keyClicks(test::Child<QLineEdit>(dialog, "EndCodeText"), entry);
    leave(dialog);
    EXPECT_FALSE(dialog.isVisible());
    return dialog.result();
  }
  static void ClickOK(WedgeSetupDialog& dialog) {
    QTest::mouseClick(test::Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
  }

  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  test::FakeSettings settings;
};

TEST_F(WedgeSetupDialogTest, ShowsItsControlsWithTheCurrentEndKey) {
  state->flags.WedgeEndCode = 27;
  WedgeSetupDialog dialog(state->flags, settings);
  EXPECT_EQ(dialog.windowTitle(), "Keyboard Wedge Setup");
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(test::Child<QLabel>(dialog, "EndCodeLabel")->text(), "Wedge end character code");
  EXPECT_EQ(test::Child<QLineEdit>(dialog, "EndCodeText")->text(), "27");
  EXPECT_EQ(test::Child<QPushButton>(dialog, "OKButton")->text(), "OK");
  EXPECT_EQ(test::Child<QPushButton>(dialog, "CancelButton")->text(), "Cancel");
  EXPECT_FALSE(test::Child<QLabel>(dialog, "KeyboardPicture")->pixmap().isNull());
  for (QWidget* control : std::initializer_list<QWidget*>{
           test::Child<QLineEdit>(dialog, "EndCodeText"), test::Child<QPushButton>(dialog, "OKButton"),
           test::Child<QPushButton>(dialog, "CancelButton"), test::Child<QLabel>(dialog, "KeyboardPicture")}) {
    EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
  }
}

// Worked rules from the cases: leading digits are read ("12abc" gives 12), halves round to even
// (12.5 gives 12, 13.5 gives 14), &H and &O read hex and octal ("&O33" gives 27), spaces are
// dropped (" 2 55" gives 255), and anything outside 1 to 255, including overflow, gives 13.
TEST_F(WedgeSetupDialogTest, OKStoresAndSavesTheEnteredCodeOr13) {
  struct Case {
    const char* entry;
    int code;
  };
  const Case cases[] = {{"9", 9},    {"0", 13},    {"256", 13},    {"-1", 13},   {"100000", 13},
                        {"abc", 13}, {"", 13},     {"12abc", 12},  {"12.5", 12}, {"13.5", 14},
                        {"&H09", 9}, {"&O33", 27}, {" 2 55", 255}, {"1", 1},     {"99999999999", 13}};
  for (const Case& c : cases) {
    // Starting from 77, which no case expects, means a dialog that stored nothing would fail every
    // case.
    state->flags.WedgeEndCode = 77;
    settings.values.clear();
    EXPECT_EQ(Enter(c.entry, ClickOK), QDialog::Accepted) << c.entry;
    EXPECT_EQ(state->flags.WedgeEndCode, c.code) << c.entry;
    // The code is saved under "WedgeEnd" as decimal text.
    EXPECT_EQ(settings.values["WedgeEnd"], std::to_string(c.code)) << c.entry;
  }
}

TEST_F(WedgeSetupDialogTest, LeavingWithoutOKChangesNothing) {
  struct Case {
    const char* how;
    std::function<void(WedgeSetupDialog&)> leave;
  };
  const Case cases[] = {
      {"Cancel",
       [](WedgeSetupDialog& d) { QTest::mouseClick(test::Child<QPushButton>(d, "CancelButton"), Qt::LeftButton); }},
      {"Escape", [](WedgeSetupDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"window closed", [](WedgeSetupDialog& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    state->flags.WedgeEndCode = 9;
    settings.values = {{"WedgeEnd", "9"}};
    EXPECT_EQ(Enter("27", c.leave), QDialog::Rejected) << c.how;
    EXPECT_EQ(state->flags.WedgeEndCode, 9) << c.how;
    // The whole map is compared, so even an extra key written on leaving would fail.
    EXPECT_EQ(settings.values, (std::map<std::string, std::string>{{"WedgeEnd", "9"}})) << c.how;
  }
}

TEST_F(WedgeSetupDialogTest, TheNewCodeShowsOnReopeningAndHoldsAtTheNextStart) {
  // Return in the field presses OK.
  Enter("9", [](WedgeSetupDialog& d) {
    QTest::keyClick(test::Child<QLineEdit>(d, "EndCodeText"), Qt::Key_Return);
  });  // Enter presses OK
  WedgeSetupDialog reopened(state->flags, settings);
  EXPECT_EQ(test::Child<QLineEdit>(reopened, "EndCodeText")->text(), "9");

  test::TempFolder dir;
  FileAppFolder folder(dir.path());
  auto restarted = std::make_unique<AppState>();
  // A fresh AppState with the same settings must read the saved 9 back at startup.
  RunStartup(*restarted, settings, folder, StartupOptions{});
  EXPECT_EQ(restarted->flags.WedgeEndCode, 9);
}

}  // namespace
}  // namespace vela
