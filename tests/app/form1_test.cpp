/*
 * Drives the main window against a fresh AppState, with some fake and some real Qt services. It
 * checks the menu tree, the starting contents, how menu commands and keys set flags in the shared
 * state, tray handling, and the edit and save commands. Answers, typed input and file names are
 * queued on the services before the action that asks for them.
 */
#include "app/ui/form1.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_file_dialogs.h"
#include "support/fake_settings.h"
#include "support/fixed_date_time.h"
#include "support/qt_printers.h"

namespace vela {
namespace {

class Form1Test : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the state and every service exist before the window
  // takes references to them.
  Form1Test() : window(*state, Form1Services{settings, dialogs, fileDialogs, clipboard, dateTime}) {}

  // Finds a menu action by object name, or null if none matches, so tests can trigger it as a user
  // would.
  QAction* Item(const char* name) { return window.findChild<QAction*>(name); }

  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  test::FakeSettings settings;
  QtDialogs dialogs;
  QtFileDialogs fileDialogs;
  QtClipboard clipboard;
  test::FixedDateTime dateTime;
  Form1 window;
};

// One line per item: depth, name, caption, and what is special about it.
void Describe(const QList<QAction*>& actions, int depth, QStringList& out) {
  for (QAction* a : actions) {
    QString line = QString(depth * 2, ' ') + a->objectName();
    // Separators are listed by name only; their caption, state and shortcut are skipped.
    if (a->isSeparator()) {
      out << line + " ----";
      continue;
    }
    line += " \"" + a->text() + "\"";
    if (!a->isEnabled()) line += " disabled";
    if (a->isCheckable()) line += a->isChecked() ? " checked" : " unchecked";
    if (!a->shortcut().isEmpty()) line += " " + a->shortcut().toString();
    out << line;
    // Submenus are walked depth first, so each item's children follow it, indented two more
    // spaces.
    if (a->menu() != nullptr) Describe(a->menu()->actions(), depth + 1, out);
  }
}

TEST_F(Form1Test, MenuTreeInDisplayOrder) {
  QStringList tree;
  Describe(window.menuBar()->actions(), 0, tree);
  const QStringList expected{
      "mnuFile \"&File\"",
      "  mnuOpen \"Open\" disabled",
      "  mnuProgram \"Program\" disabled",
      "  mnuFileSave \"Save\"",
      "mnuEdit \"&Edit\"",
      "  mnuEditCopy \"&Copy\" Ctrl+C",
      "  mnubar2 ----",
      "  mnuEditSelectAll \"Select All\"",
      "  mnuEditSelectNone \"Select None\"",
      "mnuAdvanced \"&Advanced\"",
      "  mnuAdvancedKeyboard \"Keyboard Wedge\"",
      "    mnuAdvancedKeyboardWedgeOn \"Keyboard Wedge On\" unchecked",
      "    mnuAdvancedKeyboardWedgeSetup \"Keyboard Wedge Setup\"",
      "  mnubar1 ----",
      "  mnuBlueTooth \"Bluetooth\" disabled",
      "  mnbar5 ----",
      "  mnuAdvancedReset \"Reset Scanner\"",
      "mnuHelp \"&Help\"",
      "  mnuHelpUserGuide \"User Guide\"",
      "  mnubar3 ----",
      "  mnuHelpUpdate \"Check For Updates\"",
      "  mnubar4 ----",
      "  mnuHelpAbout \"About\"",
  };
  EXPECT_EQ(tree, expected);

  QStringList tray;
  Describe(window.mPopupSys->actions(), 0, tray);
  // The tray popup is a separate menu, so it is described apart from the menu bar.
  EXPECT_EQ(tray, (QStringList{"mPopRestore \"&Restore\"", "mPopExit \"&Exit\""}));
  EXPECT_EQ(window.mPopupSys->title(), "&SysTray");
}

TEST_F(Form1Test, WindowContentsAtStart) {
  EXPECT_EQ(window.windowTitle(), "Vela Scanner V1.2");
  EXPECT_EQ(window.ProgressLabel->text(), "Progress: No scanner detected");
  EXPECT_EQ(window.UpdateLabel->text(), "Last Update:");
  EXPECT_EQ(window.findChild<QLabel*>("Label2")->text(), "Scanned Chip Numbers      Name");
  EXPECT_EQ(window.ChipListBox->count(), 0);
  EXPECT_TRUE(window.ChipListBox->font().fixedPitch());
  EXPECT_FALSE(window.Timer2->isActive());
  EXPECT_EQ(window.Timer2->interval(), 500);
}

TEST_F(Form1Test, MenuCommandsReachTheirFlags) {
  // A cancelled reset leaves the flag clear. Two OK answers are queued for the accepted reset,
  // covering whatever the command asks before it sets ResetPending.
  dialogs.setNextAnswer(BoxAnswer::Cancel);
  Item("mnuAdvancedReset")->trigger();
  EXPECT_FALSE(state->flags.ResetPending);
  dialogs.setNextAnswer(BoxAnswer::Ok);
  dialogs.setNextAnswer(BoxAnswer::Ok);
  Item("mnuAdvancedReset")->trigger();
  EXPECT_TRUE(state->flags.ResetPending);

  dialogs.clearShown();
  // Turning the wedge on asks nothing. Turning it off takes one OK answer and shows the unplug
  // notice.
  Item("mnuAdvancedKeyboardWedgeOn")->trigger();
  EXPECT_TRUE(window.mnuAdvancedKeyboardWedgeOn->isChecked());
  EXPECT_TRUE(state->flags.WedgeMenuChecked);
  EXPECT_TRUE(dialogs.shown().empty());
  dialogs.setNextAnswer(BoxAnswer::Ok);
  Item("mnuAdvancedKeyboardWedgeOn")->trigger();
  EXPECT_FALSE(window.mnuAdvancedKeyboardWedgeOn->isChecked());
  EXPECT_FALSE(state->flags.WedgeMenuChecked);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text,
            "Unplug the scanner and wait for it to switch off before plugging back into the computer");

  // Program arms the write even with nothing loaded (the item is created disabled).
  Item("mnuProgram")->setEnabled(true);
  Item("mnuProgram")->trigger();
  EXPECT_TRUE(state->flags.ProgramPending);
}

TEST_F(Form1Test, CtrlEnterAsksForTheTestModeCode) {
  // An accepted prompt plus the queued code switch TestMode on, and a plain key afterwards must
  // open no dialog.
  dialogs.setNextAnswer(BoxAnswer::Ok);
  dialogs.setNextInput("483916");
  QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier, "\r");
  QApplication::sendEvent(&window, &ctrlEnter);
  EXPECT_TRUE(state->flags.TestMode);

  dialogs.clearShown();
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(&window, &plain);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(Form1Test, TrayMessagesAndTheShowCheck) {
  // Loading sets the tray tooltip to its offline text.
  window.load();
  EXPECT_EQ(window.trayIconRecord().tipText(), "Vela Scanner offline");
  window.hide();
  window.trayMessage(517);  // right click: the menu, not the window
  EXPECT_FALSE(window.isVisible());
  window.mPopupSys->hide();
  window.trayMessage(514);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());

  window.hide();
  // The timer's check reveals the window when Show is True and writes False back, so one request
  // shows the window only once.
  settings.values["Show"] = "True";
  window.Timer2->start();
  // The check runs every 500 ms; the bound only guards against a hang.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));
  EXPECT_EQ(settings.values["Show"], "False");

  window.setScannerIcon(ScannerIcon::On, "Vela Scanner connected");
  EXPECT_EQ(window.trayIconRecord().tipText(), "Vela Scanner connected");
  EXPECT_EQ(window.trayIconRecord().icon, ScannerIcon::On);
}

TEST_F(Form1Test, EditCommandsCopyTheChipsOfTheSelectedLinesAndSaveSavesTheScanLog) {
  window.clearChipList();
  // Displayed lines hold the chip number first and padded columns after. keepChipList stores the
  // bare chip numbers by row, along with the log text that Save writes.
  window.insertChipLine(0, "964000123456789       Ann");
  window.insertChipLine(1, "012*345*666                                 Yes");
  window.insertChipLine(2, "4C0159029A                                     ");
  window.keepChipList({"964000123456789", "012*345*666", "4C0159029A"}, "line one\r\nline two\r\n");
  window.ChipListBox->item(0)->setSelected(true);
  window.ChipListBox->item(2)->setSelected(true);
  Item("mnuEditCopy")->trigger();
  // Copy joins the stored chip numbers of the selected rows, in row order, each ending in CRLF,
  // rather than the displayed lines.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "964000123456789\r\n4C0159029A\r\n");

  Item("mnuEditSelectAll")->trigger();
  EXPECT_EQ(window.ChipListBox->selectedItems().size(), 3);
  Item("mnuEditSelectNone")->trigger();
  EXPECT_TRUE(window.ChipListBox->selectedItems().isEmpty());
  Item("mnuEditCopy")->trigger();
  // With nothing selected, Copy puts empty text on the clipboard instead of keeping the earlier
  // copy.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "");

  QTemporaryDir dir;
  const QString path = dir.filePath("saved.txt");
  fileDialogs.setNextFileName(path.toStdString());
  Item("mnuFileSave")->trigger();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The saved file is the kept log followed by one more CRLF.
  EXPECT_EQ(saved.readAll(), QByteArray("line one\r\nline two\r\n\r\n"));
}

}  // namespace
}  // namespace vela
