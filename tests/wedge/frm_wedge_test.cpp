/*
 * Drives the keyboard wedge dialog with real key and mouse events. Enter opens the dialog on the
 * shared flags and FakeSettings, types an entry, leaves by a chosen route and returns the dialog's
 * result. The tests check what OK stores in WedgeEndCode and under "WedgeEnd", that every other
 * way out changes nothing, and that a saved code is shown again and read back by RunStartup.
 */
#include "wedge/ui/frm_wedge.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/startup.h"
#include "platform/file_app_folder.h"
#include "support/fake_settings.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

class FrmWedgeTest : public ::testing::Test {
 protected:
  // Opens the dialog as the menu item does, types `entry` and leaves by `leave`.
  int Enter(const QString& entry, const std::function<void(frmWedge&)>& leave) {
    frmWedge dialog(state->flags, settings);
    dialog.show();
    // The box starts out showing the current code, so it is cleared first; the typed entry then
    // replaces that code and is not added to it.
    dialog.Text1->clear();
    QTest::keyClicks(dialog.Text1, entry);
    leave(dialog);
    // However the dialog is left, it must end up hidden.
    EXPECT_FALSE(dialog.isVisible());
    return dialog.result();
  }
  static void ClickOK(frmWedge& dialog) { QTest::mouseClick(dialog.OKButton, Qt::LeftButton); }

  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  test::FakeSettings settings;
};

TEST_F(FrmWedgeTest, ShowsItsControlsWithTheCurrentEndKey) {
  state->flags.WedgeEndCode = 27;
  frmWedge dialog(state->flags, settings);
  EXPECT_EQ(dialog.windowTitle(), "Keyboard Wedge Setup");
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.Label1->text(), "Wedge end character code");
  EXPECT_EQ(dialog.Text1->text(), "27");
  EXPECT_EQ(dialog.OKButton->text(), "OK");
  EXPECT_EQ(dialog.CancelButton->text(), "Cancel");
  EXPECT_FALSE(dialog.Image3->pixmap().isNull());
  for (QWidget* control :
       std::initializer_list<QWidget*>{dialog.Text1, dialog.OKButton, dialog.CancelButton, dialog.Image3}) {
    EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
  }
}

TEST_F(FrmWedgeTest, OKStoresAndSavesTheEnteredCodeOr13) {
  struct Case {
    const char* entry;
    int code;
  };
  // Per these cases, codes from 1 to 255 are kept and anything else becomes 13. A leading number
  // is read up to the first bad character ("12abc" gives 12), halves round to even ("12.5" gives
  // 12, "13.5" gives 14), "&H" and "&O" give hex and octal, and inner spaces are ignored (" 2 55"
  // gives 255).
  const Case cases[] = {{"9", 9},    {"0", 13},    {"256", 13},    {"-1", 13},   {"100000", 13},
                        {"abc", 13}, {"", 13},     {"12abc", 12},  {"12.5", 12}, {"13.5", 14},
                        {"&H09", 9}, {"&O33", 27}, {" 2 55", 255}, {"1", 1},     {"99999999999", 13}};
  for (const Case& c : cases) {
    // Preset to 77, which no case expects, so a case that stored nothing fails.
    state->flags.WedgeEndCode = 77;
    // Cleared so that the "WedgeEnd" value checked can only come from this case.
    settings.values.clear();
    EXPECT_EQ(Enter(c.entry, ClickOK), QDialog::Accepted) << c.entry;
    EXPECT_EQ(state->flags.WedgeEndCode, c.code) << c.entry;
    EXPECT_EQ(settings.values["WedgeEnd"], std::to_string(c.code)) << c.entry;
  }
}

TEST_F(FrmWedgeTest, LeavingWithoutOKChangesNothing) {
  struct Case {
    const char* how;
    std::function<void(frmWedge&)> leave;
  };
  const Case cases[] = {
      {"Cancel", [](frmWedge& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }},
      {"Escape", [](frmWedge& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"window closed", [](frmWedge& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    state->flags.WedgeEndCode = 9;
    settings.values = {{"WedgeEnd", "9"}};
    EXPECT_EQ(Enter("27", c.leave), QDialog::Rejected) << c.how;
    EXPECT_EQ(state->flags.WedgeEndCode, 9) << c.how;
    // The whole map is compared, so any key written, not just a changed "WedgeEnd", fails the
    // case.
    EXPECT_EQ(settings.values, (std::map<std::string, std::string>{{"WedgeEnd", "9"}})) << c.how;
  }
}

TEST_F(FrmWedgeTest, TheNewCodeShowsOnReopeningAndHoldsAtTheNextStart) {
  Enter("9", [](frmWedge& d) { QTest::keyClick(d.Text1, Qt::Key_Return); });  // Enter presses OK
  // A new dialog reads the code back from the shared flags.
  EXPECT_EQ(frmWedge(state->flags, settings).Text1->text(), "9");

  test::TempFolder dir;
  FileAppFolder folder(dir.path());
  auto restarted = std::make_unique<AppState>();
  // A fresh AppState picks up 9 only from the "WedgeEnd" value that OK saved in the settings.
  RunStartup(*restarted, settings, folder, StartupOptions{});
  EXPECT_EQ(restarted->flags.WedgeEndCode, 9);
}

}  // namespace
}  // namespace vela
