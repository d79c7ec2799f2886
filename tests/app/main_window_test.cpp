/*
 * Builds the real Qt main window over fake settings and fixed time, with real Qt dialogs,
 * clipboard and file dialogs. The tests check its menus, labels, tray behaviour, key handling,
 * restore and minimise, exit, and the edit and save commands. The fixture owns one window, and
 * WindowWith makes more windows on the same AppState, each with its own box recorder and a chosen
 * answer to whether the desktop has a notification area.
 */
#include "app/ui/main_window.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_file_dialogs.h"
#include "support/fake_dialogs.h"
#include "support/fake_settings.h"
#include "support/fixed_date_time.h"
#include "support/qt_printers.h"
#include "support/shown_text.h"

namespace vela {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so state and the services exist before window takes
  // references to them; moving window above them would hand it unbuilt objects.
  MainWindowTest() : window(*state, MainWindowServices{settings, dialogs, fileDialogs, clipboard, dateTime}) {}

  QAction* Item(const char* name) { return window.findChild<QAction*>(name); }
  // A window of its own whose boxes go to `boxes`, on a desktop with or
  // without a notification area.
  std::unique_ptr<MainWindow> WindowWith(Dialogs& boxes, bool notificationArea = false) {
    // The extra lambda answers whether a notification area exists; the fixture's own window is
    // built without it.
    return std::make_unique<MainWindow>(*state, MainWindowServices{settings, boxes, fileDialogs, clipboard, dateTime,
                                                                   [notificationArea] { return notificationArea; }});
  }
  template <typename Widget>
  Widget* Child(const char* name) {
    return window.findChild<Widget*>(name);
  }

  // Every window made by the fixture shares this state, so a flag set in one pass of a loop
  // carries into the next unless it is reset.
  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  test::FakeSettings settings;
  QtDialogs dialogs;
  QtFileDialogs fileDialogs;
  QtClipboard clipboard;
  test::FixedDateTime dateTime;
  MainWindow window;
};

// One line per item: depth, name, caption, and what is special about it.
void Describe(const QList<QAction*>& actions, int depth, QStringList& out) {
  for (QAction* a : actions) {
    QString line = QString(depth * 2, ' ') + a->objectName();
    // A separator is listed by its name and " ----" only, with no caption or state.
    if (a->isSeparator()) {
      out << line + " ----";
      continue;
    }
    line += " \"" + a->text() + "\"";
    if (!a->isEnabled()) line += " disabled";
    if (a->isCheckable()) line += a->isChecked() ? " checked" : " unchecked";
    if (!a->shortcut().isEmpty()) line += " " + a->shortcut().toString();
    out << line;
    // Submenu items follow their parent one level deeper, two spaces per level, so the expected
    // list reads as an indented tree.
    if (a->menu() != nullptr) Describe(a->menu()->actions(), depth + 1, out);
  }
}

TEST_F(MainWindowTest, MenuTreeInDisplayOrder) {
  QStringList tree;
  Describe(window.menuBar()->actions(), 0, tree);
  // Object names and captions, including the & mnemonics and the Ctrl+C shortcut on Copy, must
  // match in display order. Open, Program and Bluetooth start disabled, and the wedge item starts
  // unchecked.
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
      "  mnuAdvancedBar ----",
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
  // The tray popup is not on the menu bar, so it is found as a child by its object name.
  Describe(Child<QMenu>("mPopupSys")->actions(), 0, tray);
  EXPECT_EQ(tray, (QStringList{"mPopRestore \"&Restore\"", "mPopExit \"&Exit\""}));
  EXPECT_EQ(Child<QMenu>("mPopupSys")->title(), "&SysTray");
}

TEST_F(MainWindowTest, WindowContentsAtStart) {
  EXPECT_EQ(window.windowTitle(), "Vela Scanner V1.2");
  EXPECT_EQ(Child<QLabel>("ProgressLabel")->text(), "Progress: No scanner detected");
  EXPECT_EQ(Child<QLabel>("UpdateLabel")->text(), "Last Update:");
  EXPECT_EQ(window.findChild<QLabel*>("ChipListHeading")->text(), "Scanned Chip Numbers      Name");
  EXPECT_EQ(Child<QListWidget>("ChipListBox")->count(), 0);
  EXPECT_TRUE(Child<QListWidget>("ChipListBox")->font().fixedPitch());
  EXPECT_FALSE(Child<QTimer>("ShowCheckTimer")->isActive());
  // The timer is created stopped with a 500 ms interval; the tray test starts it by hand.
  EXPECT_EQ(Child<QTimer>("ShowCheckTimer")->interval(), 500);
}

TEST_F(MainWindowTest, TheStatusAndUpdateLinesShowTheirTextsAsReceived) {
  // Markup in the text must come back as written, so neither label may interpret it.
  const std::string typed = "<b>964000123456789</b>";
  window.showStatus(typed);
  window.setUpdateLabel("Last Update: <i>now</i>");
  EXPECT_EQ(test::ShownText(Child<QLabel>("ProgressLabel")).toStdString(), typed);
  EXPECT_EQ(test::ShownText(Child<QLabel>("UpdateLabel")), "Last Update: <i>now</i>");
}

TEST_F(MainWindowTest, MenuCommandsReachTheirFlags) {
  // The queued answers are one Cancel for the reset warning, then two Oks: the first for the
  // warning and the second for the unplug instructions.
  dialogs.setNextAnswer(BoxAnswer::Cancel);
  Item("mnuAdvancedReset")->trigger();
  EXPECT_FALSE(state->flags.ResetPending);
  dialogs.setNextAnswer(BoxAnswer::Ok);
  dialogs.setNextAnswer(BoxAnswer::Ok);
  Item("mnuAdvancedReset")->trigger();
  EXPECT_TRUE(state->flags.ResetPending);

  // From here on, only the boxes from the wedge toggle are counted.
  dialogs.clearShown();
  Item("mnuAdvancedKeyboardWedgeOn")->trigger();
  EXPECT_TRUE(Item("mnuAdvancedKeyboardWedgeOn")->isChecked());
  EXPECT_TRUE(state->flags.WedgeMenuChecked);
  EXPECT_TRUE(dialogs.shown().empty());
  dialogs.setNextAnswer(BoxAnswer::Ok);
  Item("mnuAdvancedKeyboardWedgeOn")->trigger();
  EXPECT_FALSE(Item("mnuAdvancedKeyboardWedgeOn")->isChecked());
  EXPECT_FALSE(state->flags.WedgeMenuChecked);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text,
            "Unplug the scanner and wait for it to switch off before plugging back into the computer");

  // Program arms the write even with nothing loaded (the item is created disabled).
  Item("mnuProgram")->setEnabled(true);
  Item("mnuProgram")->trigger();
  EXPECT_TRUE(state->flags.ProgramPending);
}

TEST_F(MainWindowTest, CtrlEnterAndCtrlJAskForTheTestModeCodeAndNoOtherKeyDoes) {
  struct Case {
    std::string name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;  // what the keyboard layout made of the key
    bool asks;
  };
  // Ctrl with Return, keypad Enter or J asks whatever text the layout produced, even none. Plain
  // Enter, plain J and Ctrl+K, whose text is also a control character, do not ask.
  const Case cases[] = {
      {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, "\r", true},
      {"Ctrl+Enter on the keypad", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "\r", true},
      {"Ctrl+J", Qt::Key_J, Qt::ControlModifier, "\n", true},
      {"Ctrl+J where the layout gives it no text", Qt::Key_J, Qt::ControlModifier, "", true},
      {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", false},
      {"J", Qt::Key_J, Qt::NoModifier, "j", false},
      {"Ctrl+K", Qt::Key_K, Qt::ControlModifier, "\x0b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeDialogs boxes;
    boxes.inputs = {"483916"};
    // A fresh window per case gives an empty box record, but all the windows share the fixture's
    // state, hence the reset of TestMode at the end of each pass.
    auto tested = WindowWith(boxes);
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
    QApplication::sendEvent(tested.get(), &press);

    if (c.asks) {
      ASSERT_EQ(boxes.shown.size(), 2u);
      EXPECT_EQ(boxes.shown[0].text, "This will put the software in test mode until the program is restarted");
      EXPECT_EQ(boxes.shown[1].title, "Authorization code required");
    } else {
      EXPECT_TRUE(boxes.shown.empty());
    }
    EXPECT_EQ(state->flags.TestMode, c.asks);
    state->flags.TestMode = false;
  }
}

TEST_F(MainWindowTest, RestoreShowsTheWindowInTheNormalStateWhateverStateItWasLeftIn) {
  struct Case {
    std::string name;
    Qt::WindowStates left;
    bool hidden;
  };
  const Case cases[] = {
      {"maximised", Qt::WindowMaximized, false},
      {"minimised", Qt::WindowMinimized, false},
      {"maximised, then hidden in the tray", Qt::WindowMaximized, true},
      {"maximised and minimised", Qt::WindowMaximized | Qt::WindowMinimized, false},
      {"full screen", Qt::WindowFullScreen, false},
      {"normal", Qt::WindowNoState, false},
  };
  test::FakeDialogs boxes;
  auto tested = WindowWith(boxes);
  // The three ways of restoring are all applied to one window; 514 and 515 are the tray messages
  // for a left click and a double click.
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"left click", [&] { tested->trayMessage(514); }},
      {"double click", [&] { tested->trayMessage(515); }},
      {"tray menu's Restore", [&] { tested->findChild<QAction*>("mPopRestore")->trigger(); }},
  };
  for (const Case& c : cases) {
    for (const auto& [way, restore] : ways) {
      SCOPED_TRACE(c.name + " / " + way);
      tested->show();
      tested->setWindowState(c.left);
      if (c.hidden) tested->hide();

      restore();

      EXPECT_TRUE(tested->isVisible());
      // Restoring must clear the maximised, minimised and full-screen states alike, not just make
      // the window visible.
      EXPECT_EQ(tested->windowState(), Qt::WindowNoState);
    }
  }
}

TEST_F(MainWindowTest, MinimisingHidesTheWindowInTheTrayOrTellsOnceThatThereIsNoTray) {
  struct Case {
    bool notificationArea;
    bool staysVisible;
    std::vector<std::string> told;  // after minimising twice
  };
  // With a notification area, the window hides on minimising and nothing is said. Without one, it
  // stays visible and the notice appears only once over two minimises.
  const Case cases[] = {
      {true, false, {}},
      {false, true, {"This desktop has no notification area, so the window stays in the task bar when minimised."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notificationArea ? "a notification area" : "no notification area");
    test::FakeDialogs boxes;
    auto tested = WindowWith(boxes, c.notificationArea);
    for (int time = 0; time < 2; ++time) {
      tested->show();
      tested->showMinimized();
      QCoreApplication::processEvents();  // the window hides once the state change is over
      EXPECT_EQ(tested->isVisible(), c.staysVisible);
      // This brings the window back from either the hidden or the minimised state before the
      // second round.
      tested->restore();
      QCoreApplication::processEvents();
      EXPECT_TRUE(tested->isVisible());
    }
    std::vector<std::string> told;
    for (const auto& box : boxes.shown) told.push_back(box.text);
    EXPECT_EQ(told, c.told);
  }
}

TEST_F(MainWindowTest, StartsHiddenOnlyWhereTheTrayIconCanBringItBack) {
  struct Case {
    bool hidden;  // --hidden, as at login
    bool notificationArea;
    bool shown;
  };
  // A --hidden start hides the window only when a tray icon can bring it back; no case shows a
  // box.
  const Case cases[] = {
      {false, true, true},
      {false, false, true},
      {true, true, false},
      {true, false, true},  // no tray icon to come back by: shown all the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hidden " << c.hidden << ", notification area " << c.notificationArea);
    test::FakeDialogs boxes;
    auto tested = WindowWith(boxes, c.notificationArea);
    tested->load();
    tested->showAtStart(c.hidden);
    EXPECT_EQ(tested->isVisible(), c.shown);
    EXPECT_TRUE(boxes.shown.empty());
  }
}

TEST_F(MainWindowTest, ExitRemovesTheTrayIconBeforeTheProgramEnds) {
  window.load();
  window.show();
  auto* tray = window.findChild<QSystemTrayIcon*>("TrayIcon");
  ASSERT_NE(tray, nullptr);
  ASSERT_TRUE(tray->isVisible());
  std::optional<bool> trayShownAtTheEnd;
  // Records the tray icon's visibility at the moment the application is about to quit; it must
  // already be false by then.
  const auto ending =
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { trayShownAtTheEnd = tray->isVisible(); });
  // A zero timer makes Exit fire from inside the event loop started below, since exec() blocks
  // until the program quits.
  QTimer::singleShot(0, Item("mPopExit"), &QAction::trigger);
  QTimer hangGuard;
  hangGuard.setSingleShot(true);
  // If Exit never ends the loop, the guard quits it with code 1 after ten seconds, so the test
  // fails instead of hanging.
  QObject::connect(&hangGuard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  hangGuard.start(10000);

  EXPECT_EQ(QApplication::exec(), 0) << "Exit ends the program";
  // Disconnected before the locals that the lambda captures by reference go out of scope.
  QObject::disconnect(ending);
  EXPECT_EQ(trayShownAtTheEnd, false);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, TrayMessagesAndTheShowCheck) {
  window.load();
  // Before any scanner is seen, the tip says offline.
  EXPECT_EQ(window.trayIconRecord().tipText(), "Vela Scanner offline");
  window.hide();
  window.trayMessage(517);  // right click: the menu, not the window
  EXPECT_FALSE(window.isVisible());
  // The popup opened by the right click is closed before the left click is sent.
  Child<QMenu>("mPopupSys")->hide();
  window.trayMessage(514);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());

  window.hide();
  // "True" is what a second launch writes to ask for the window; the check shows the window and
  // writes back "False".
  settings.values["Show"] = "True";
  Child<QTimer>("ShowCheckTimer")->start();
  // The check runs every 500 ms; the bound only guards against a hang.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));
  EXPECT_EQ(settings.values["Show"], "False");

  // Setting the icon updates both the tip text and the recorded icon.
  window.setScannerIcon(ScannerIcon::On, "Vela Scanner connected");
  EXPECT_EQ(window.trayIconRecord().tipText(), "Vela Scanner connected");
  EXPECT_EQ(window.trayIconRecord().icon, ScannerIcon::On);
}

TEST_F(MainWindowTest, EditCommandsCopyTheChipsOfTheSelectedLinesAndSaveSavesTheScanLog) {
  window.clearChipList();
  window.insertChipLine(0, "964000123456789       Ann");
  window.insertChipLine(1, "012*345*666                                 Yes");
  window.insertChipLine(2, "4C0159029A                                     ");
  // Keeps the chip numbers, one per line, and the scan log text. Copying rows 0 and 2 must give
  // just their chip numbers, each ending in CRLF.
  window.keepChipList({"964000123456789", "012*345*666", "4C0159029A"}, "line one\r\nline two\r\n");
  Child<QListWidget>("ChipListBox")->item(0)->setSelected(true);
  Child<QListWidget>("ChipListBox")->item(2)->setSelected(true);
  Item("mnuEditCopy")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "964000123456789\r\n4C0159029A\r\n");

  Item("mnuEditSelectAll")->trigger();
  EXPECT_EQ(Child<QListWidget>("ChipListBox")->selectedItems().size(), 3);
  Item("mnuEditSelectNone")->trigger();
  EXPECT_TRUE(Child<QListWidget>("ChipListBox")->selectedItems().isEmpty());
  Item("mnuEditCopy")->trigger();
  // With no row selected, the clipboard becomes empty rather than keeping the earlier copy.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "");

  QTemporaryDir dir;
  const QString path = dir.filePath("saved.txt");
  // The save dialog's answer is queued beforehand.
  fileDialogs.setNextFileName(path.toStdString());
  Item("mnuFileSave")->trigger();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The saved file is the kept log followed by one more CRLF.
  EXPECT_EQ(saved.readAll(), QByteArray("line one\r\nline two\r\n\r\n"));
}

}  // namespace
}  // namespace vela
