// File > Open and File > Program in the main window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/ui/main_window.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_file_dialogs.h"
#include "support/fake_dialogs.h"
#include "support/fake_settings.h"
#include "support/fixed_date_time.h"
#include "support/temp_folder.h"
#include "xlsx/xlsx_fixture.h"

namespace vela {
namespace {

// Each test gets a main window with spreadsheet commands enabled, fake settings and message boxes,
// real Qt file dialogs and clipboard, a fixed clock, and a temporary folder for its workbooks.
class SheetOpenerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so state, services and folder all exist before the
  // window, declared last, takes them.
  SheetOpenerTest() : window(*state, MainWindowServices{settings, dialogs, fileDialogs, clipboard, dateTime}) {
    window.enableSpreadsheet();
  }

  // Serves the window's message loop until the load is over and Open is
  // offered again.
  void FinishLoad() {
    // The turn bound keeps a load that never ends from hanging the test, and the assertion below
    // then reports it.
    for (int turn = 0; turn < 100000 && !window.findChild<QAction*>("mnuOpen")->isEnabled(); ++turn)
      QCoreApplication::processEvents();
    ASSERT_TRUE(window.findChild<QAction*>("mnuOpen")->isEnabled());
  }

  // Writes a workbook with a header row and `rows` rows of "Horse n" beside the same chip number,
  // creating any folders in its name first, and returns its path.
  std::string Sheet(const std::string& name, int rows) {
    const std::string path = (folder.path() / name).string();
    std::vector<test::FixtureRow> cells{{std::string("Name"), std::string("Chip number")}};
    for (int n = 0; n < rows; ++n) cells.push_back({"Horse " + std::to_string(n), 724098100852272.0});
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(test::WriteXlsx(path, cells));
    return path;
  }

  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  test::FakeSettings settings;
  test::FakeDialogs dialogs;
  QtFileDialogs fileDialogs;
  QtClipboard clipboard;
  test::FixedDateTime dateTime;
  test::TempFolder folder;
  MainWindow window;
};

// Runs without the fixture, because the fixture's constructor already enables the spreadsheet
// commands.
TEST(SheetMenuItems, OpenAndProgramAreEnabledOnlyOnRequest) {
  auto state = std::make_unique<AppState>();
  test::FakeSettings settings;
  test::FakeDialogs dialogs;
  QtFileDialogs fileDialogs;
  QtClipboard clipboard;
  test::FixedDateTime dateTime;
  MainWindow window(*state, MainWindowServices{settings, dialogs, fileDialogs, clipboard, dateTime});
  EXPECT_FALSE(window.findChild<QAction*>("mnuOpen")->isEnabled());
  EXPECT_FALSE(window.findChild<QAction*>("mnuProgram")->isEnabled());

  // Before this call both commands are disabled.
  window.enableSpreadsheet();

  EXPECT_TRUE(window.findChild<QAction*>("mnuOpen")->isEnabled());
  EXPECT_TRUE(window.findChild<QAction*>("mnuProgram")->isEnabled());
  // Program arms the write even without a loaded sheet.
  window.findChild<QAction*>("mnuProgram")->trigger();
  // The trigger sets the pending flag at once, with no sheet and no dialog involved.
  EXPECT_TRUE(state->flags.ProgramPending);
}

// The 250 rows give the load enough work to still be running when trigger returns.
TEST_F(SheetOpenerTest, OpenLoadsTheSheetBetweenTurnsOfTheMessageLoop) {
  const std::string path = Sheet("horses.xlsx", 250);
  fileDialogs.setNextFileName(path);

  window.findChild<QAction*>("mnuOpen")->trigger();

  // The load has begun and handed the window back before its end.
  EXPECT_EQ(window.windowTitle(), QString::fromStdString("Vela Scanner - Loaded " + path));
  // Open stays disabled while the load runs, which is what FinishLoad waits on.
  EXPECT_FALSE(window.findChild<QAction*>("mnuOpen")->isEnabled());
  // No rows have been taken in yet, because the loop has not turned.
  EXPECT_EQ(state->sheet.ChipImageLast, 0);
  FinishLoad();
  EXPECT_EQ(window.findChild<QLabel*>("ProgressLabel")->text(), "Loaded Excel sheet");
  EXPECT_EQ(state->sheet.SheetChipLabels[249], "Horse 249");
  // 250 rows give 2250, nine per row.
  EXPECT_EQ(state->sheet.ChipImageLast, 250 * 9);
  // A successful load shows no message box.
  EXPECT_TRUE(dialogs.shown.empty());
}

// An empty file name stands for the user cancelling the dialog.
TEST_F(SheetOpenerTest, ACancelledDialogChangesNothing) {
  fileDialogs.setNextFileName(std::nullopt);

  window.findChild<QAction*>("mnuOpen")->trigger();

  // The caption and progress label keep their start-up text.
  EXPECT_EQ(window.windowTitle(), "Vela Scanner V1.2");
  EXPECT_EQ(window.findChild<QLabel*>("ProgressLabel")->text(), "Progress: No scanner detected");
  EXPECT_TRUE(window.findChild<QAction*>("mnuOpen")->isEnabled());
  EXPECT_TRUE(dialogs.shown.empty());
}

// Loads a good workbook, then a failing one from the same folder, to see that a failure keeps the
// earlier sheet and shows the path in its box.
TEST_F(SheetOpenerTest, FileNamesKeepTheirLettersInTheCaptionAndInTheBox) {
  const std::string good = Sheet("Chevaux \xC3\xA9t\xC3\xA9/horses.xlsx", 3);
  // The bad file goes into the folder that Sheet created for the good one, so it must be built
  // after it.
  const std::string bad = (folder.path() / "Chevaux \xC3\xA9t\xC3\xA9/notes.xlsx").string();
  // Plain text under an .xlsx name, so loading it fails.
  std::ofstream(bad) << "Bob,724098100852272\n";
  fileDialogs.setNextFileName(good);
  window.findChild<QAction*>("mnuOpen")->trigger();
  FinishLoad();
  EXPECT_EQ(window.windowTitle(), "Vela Scanner - Loaded " + QString::fromStdString(good));
  EXPECT_TRUE(window.windowTitle().contains(QString::fromUtf8("Chevaux \xC3\xA9t\xC3\xA9")));

  fileDialogs.setNextFileName(bad);
  window.findChild<QAction*>("mnuOpen")->trigger();
  FinishLoad();

  // After the failed load, the caption, label and count still describe the good sheet: three rows
  // give 27.
  EXPECT_EQ(window.windowTitle(), "Vela Scanner - Loaded " + QString::fromStdString(good));
  EXPECT_EQ(window.findChild<QLabel*>("ProgressLabel")->text(), "Loaded Excel sheet");
  EXPECT_EQ(state->sheet.ChipImageLast, 27);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::string shownPath = (folder.path() / "Chevaux \xE9t\xE9/notes.xlsx").string();
  EXPECT_EQ(dialogs.shown[0].text, "The spreadsheet " + shownPath +
                                       " could not be loaded: it is not an Excel workbook (.xlsx). The chip "
                                       "numbers and names loaded before are kept.");
  // The failure is shown as a critical box with only an OK button.
  EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Critical);
  EXPECT_EQ(dialogs.shown[0].buttons, BoxButtons::Ok);
}

}  // namespace
}  // namespace vela
