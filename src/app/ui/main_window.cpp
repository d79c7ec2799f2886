/*
 * Builds the main window: a picture, a fixed-pitch chip list under its heading, plain-text
 * progress and update labels, the menus, a tray pop-up menu and a tray icon. Menu items either
 * emit signals for other code or run the chip-list, scan-log and scanner commands, with the shared
 * AppState flags linking them to the work done elsewhere. Other code drives the window through
 * small setters that take Windows-1252 text. startShowCheck begins the half-second poll for a
 * second start's show request, and showAtStart decides whether the window appears at all. When the
 * services report a notification area, minimising sends the window to the tray.
 */
#include "app/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include "app/main_commands.h"
#include "app/startup.h"
#include "chips/chip_list_commands.h"
#include "chips/scan_log.h"
#include "chips/ui/sheet_opener.h"
#include "gui/cp1252.h"
#include "gui/resources.h"
#include "state/app_identity.h"

namespace vela {
namespace {

// Only the sizes whose file ResourcePath finds are added, so the icon may hold fewer sizes than
// listed, or none.
QIcon ScannerIconPicture(ScannerIcon icon) {
  const QString kind = icon == ScannerIcon::On ? "on" : "off";
  QIcon picture;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString path = ResourcePath(QString("icons/scanner-%1-%2.png").arg(kind).arg(size));
    if (!path.isEmpty()) picture.addFile(path, QSize(size, size));
  }
  return picture;
}

// Ctrl+Enter and Ctrl+J give the line feed the test-mode switch listens for,
// whatever text the keyboard layout makes of them.
int CharacterCode(const QKeyEvent& event) {
  const bool control = event.modifiers().testFlag(Qt::ControlModifier);
  if (control && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_J)) {
    return kTestModeKey;
  }
  const QString text = event.text();
  // Without Ctrl, a key gives the first UTF-16 unit of its text, for example 97 for "a", or 0 when
  // it types nothing.
  return text.isEmpty() ? 0 : text.at(0).unicode();
}

// The list widget as the chip list commands see it.
class ListWidgetChipList : public ChipList {
 public:
  // Holds only a reference; each command builds one on the spot, so it never outlives the widget.
  explicit ListWidgetChipList(QListWidget& list) : list_(list) {}
  int lineCount() const override { return list_.count(); }
  bool isSelected(int line) const override { return list_.item(line)->isSelected(); }
  void setSelected(int line, bool selected) override { list_.item(line)->setSelected(selected); }

 private:
  QListWidget& list_;
};

}  // namespace

// Both icons are loaded once, here, and the window starts out with the off icon.
MainWindow::MainWindow(AppState& state, const MainWindowServices& services, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      services_(services),
      scannerOn_(ScannerIconPicture(ScannerIcon::On)),
      scannerOff_(ScannerIconPicture(ScannerIcon::Off)) {
  setObjectName("MainWindow");
  setWindowTitle(kMainWindowCaption);
  setWindowIcon(scannerOff_);
  BuildContents();
  BuildMenus();
  BuildTray();

  showCheckTimer_ = new QTimer(this);
  showCheckTimer_->setObjectName("ShowCheckTimer");
  showCheckTimer_->setInterval(500);
  // The timer is only set up here; startShowCheck starts it, and each timeout restores the window
  // if a show request is waiting.
  connect(showCheckTimer_, &QTimer::timeout, this, [this] { ShowCheck(services_.settings, [this] { restore(); }); });
}

void MainWindow::BuildContents() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  backgroundPicture_ = new QLabel(central);
  backgroundPicture_->setObjectName("BackgroundPicture");
  backgroundPicture_->setAccessibleName("Vela Scanner");
  backgroundPicture_->setAlignment(Qt::AlignCenter);
  // The label shows the on icon at 96 by 96 until load swaps in the background picture.
  backgroundPicture_->setPixmap(scannerOn_.pixmap(96, 96));

  auto* heading = new QLabel("Scanned Chip Numbers      Name", central);
  heading->setObjectName("ChipListHeading");
  // The list's columns line up only in a fixed-pitch font.
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setStyleHint(QFont::Monospace);
  mono.setFixedPitch(true);
  heading->setFont(mono);

  chipListBox_ = new QListWidget(central);
  chipListBox_->setObjectName("ChipListBox");
  chipListBox_->setAccessibleName("Scanned Chip Numbers");
  // Extended selection lets Copy take several lines, chosen with Shift and Ctrl.
  chipListBox_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  chipListBox_->setFont(mono);

  progressLabel_ = new QLabel("Progress: No scanner detected", central);
  progressLabel_->setObjectName("ProgressLabel");
  updateLabel_ = new QLabel("Last Update:", central);
  updateLabel_->setObjectName("UpdateLabel");
  // They show what the scanner typed and file names: as they are, never as markup.
  progressLabel_->setTextFormat(Qt::PlainText);
  updateLabel_->setTextFormat(Qt::PlainText);

  layout->addWidget(backgroundPicture_);
  layout->addWidget(heading);
  // Stretch factor 1 gives the list all the spare height.
  layout->addWidget(chipListBox_, 1);
  layout->addWidget(progressLabel_);
  layout->addWidget(updateLabel_);
  setCentralWidget(central);
  resize(620, 520);
}

// Object names on each menu, item and separator let them be looked up with findChild.
QAction* MainWindow::AddItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(name);
  return item;
}

QMenu* MainWindow::AddMenu(QMenu* menu, const char* name) {
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(name);
  return menu;
}

void MainWindow::AddSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); }

void MainWindow::BuildMenus() {
  QMenu* file = AddMenu(menuBar()->addMenu("&File"), "mnuFile");
  openItem_ = AddItem(file, "mnuOpen", "Open");
  // Open and Program stay disabled until enableSpreadsheet.
  openItem_->setEnabled(false);
  connect(openItem_, &QAction::triggered, this, &MainWindow::openRequested);
  auto* sheetOpener =
      new SheetOpener(*this, *progressLabel_, *openItem_, state_.sheet, services_.fileDialogs, services_.dialogs);
  // The opener listens to openRequested, so emitting that signal from anywhere starts an open.
  connect(this, &MainWindow::openRequested, sheetOpener, &SheetOpener::open);
  programItem_ = AddItem(file, "mnuProgram", "Program");
  programItem_->setEnabled(false);
  // Program only sets ProgramPending; the code that reads the flag does the work.
  connect(programItem_, &QAction::triggered, this, [this] { state_.flags.ProgramPending = true; });
  connect(AddItem(file, "mnuFileSave", "Save"), &QAction::triggered, this,
          [this] { SaveScanLogCommand(ScanLog, services_.dateTime.now(), services_.fileDialogs, services_.dialogs); });

  QMenu* edit = AddMenu(menuBar()->addMenu("&Edit"), "mnuEdit");
  QAction* copy = AddItem(edit, "mnuEditCopy", "&Copy");
  copy->setShortcut(QKeySequence("Ctrl+C"));
  connect(copy, &QAction::triggered, this,
          [this] { CopyCommand(ListWidgetChipList(*chipListBox_), ScannedChips, services_.clipboard); });
  AddSeparator(edit, "mnubar2");
  connect(AddItem(edit, "mnuEditSelectAll", "Select All"), &QAction::triggered, this, [this] {
    ListWidgetChipList list(*chipListBox_);
    SelectAllCommand(list);
  });
  connect(AddItem(edit, "mnuEditSelectNone", "Select None"), &QAction::triggered, this, [this] {
    ListWidgetChipList list(*chipListBox_);
    SelectNoneCommand(list);
  });

  QMenu* advanced = AddMenu(menuBar()->addMenu("&Advanced"), "mnuAdvanced");
  QMenu* keyboard = AddMenu(advanced->addMenu("Keyboard Wedge"), "mnuAdvancedKeyboard");
  wedgeOnItem_ = AddItem(keyboard, "mnuAdvancedKeyboardWedgeOn", "Keyboard Wedge On");
  wedgeOnItem_->setCheckable(true);
  // The check mark is toggled by the command itself, not by Qt's own toggle.
  connect(wedgeOnItem_, &QAction::triggered, this, [this] {
    // Qt has already flipped the mark when triggered fires, so its inverse is the state before the
    // click: unchecked before the click gives wasChecked false.
    const bool wasChecked = !wedgeOnItem_->isChecked();
    const bool checked = ToggleKeyboardWedge(wasChecked, services_.dialogs);
    // The command's answer, not Qt's flip, sets both the mark and WedgeMenuChecked.
    wedgeOnItem_->setChecked(checked);
    state_.flags.WedgeMenuChecked = checked;
  });
  connect(AddItem(keyboard, "mnuAdvancedKeyboardWedgeSetup", "Keyboard Wedge Setup"), &QAction::triggered, this,
          &MainWindow::wedgeSetupRequested);
  AddSeparator(advanced, "mnubar1");
  // Bluetooth is shown but never enabled.
  AddItem(advanced, "mnuBlueTooth", "Bluetooth")->setEnabled(false);
  AddSeparator(advanced, "mnuAdvancedBar");
  connect(AddItem(advanced, "mnuAdvancedReset", "Reset Scanner"), &QAction::triggered, this,
          [this] { ResetScannerCommand(services_.dialogs, state_.flags); });

  QMenu* help = AddMenu(menuBar()->addMenu("&Help"), "mnuHelp");
  // User Guide only emits a signal; opening the guide is left to whatever is connected to it.
  connect(AddItem(help, "mnuHelpUserGuide", "User Guide"), &QAction::triggered, this, &MainWindow::userGuideRequested);
  AddSeparator(help, "mnubar3");
  connect(AddItem(help, "mnuHelpUpdate", "Check For Updates"), &QAction::triggered, this, &MainWindow::updateRequested);
  AddSeparator(help, "mnubar4");
  connect(AddItem(help, "mnuHelpAbout", "About"), &QAction::triggered, this, &MainWindow::aboutRequested);

  // This menu is not on the menu bar; trayMessage pops it up at the mouse position.
  trayMenu_ = new QMenu("&SysTray", this);
  trayMenu_->setObjectName("mPopupSys");
  connect(AddItem(trayMenu_, "mPopRestore", "&Restore"), &QAction::triggered, this, &MainWindow::restore);
  // Exit closes the window, and closeEvent then quits the application.
  connect(AddItem(trayMenu_, "mPopExit", "&Exit"), &QAction::triggered, this, &MainWindow::close);
}

void MainWindow::BuildTray() {
  trayIcon_ = new QSystemTrayIcon(this);
  trayIcon_->setObjectName("TrayIcon");
  // Each activation reason is turned into the number ActionForTrayMessage takes (514, 515 or 517);
  // other reasons are ignored.
  connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
      case QSystemTrayIcon::Trigger:
        trayMessage(514);
        break;
      case QSystemTrayIcon::DoubleClick:
        trayMessage(515);
        break;
      case QSystemTrayIcon::Context:
        trayMessage(517);
        break;
      default:
        break;
    }
  });
}

void MainWindow::load() {
  // The tray record is reset to its defaults before the icon is first shown.
  tray_ = TrayIconRecord{};
  ShowTray();
  const QString back = ResourcePath("back.jpg");
  QPixmap picture;
  // A missing or unreadable back.jpg keeps the icon picture. Otherwise the picture is scaled to
  // fit within 560 by 180, keeping its proportions.
  if (!back.isEmpty() && picture.load(back)) {
    backgroundPicture_->setPixmap(picture.scaled(560, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
}

void MainWindow::ShowTray() {
  trayIcon_->setIcon(scannerIcon(tray_.icon));
  trayIcon_->setToolTip(FromCp1252(tray_.tipText()));
  trayIcon_->show();
}

void MainWindow::setScannerIcon(ScannerIcon icon, const std::string& tip) {
  tray_.icon = icon;
  // TipField turns the tip into the stored form that ShowTray reads back through tipText.
  tray_.tip = TrayIconRecord::TipField(tip);
  setWindowIcon(scannerIcon(icon));
  ShowTray();
}

void MainWindow::trayMessage(int message) {
  switch (ActionForTrayMessage(message)) {
    case TrayAction::Restore:
      restore();
      break;
    case TrayAction::PopUpMenu:
      activateWindow();
      trayMenu_->popup(QCursor::pos());
      break;
    case TrayAction::None:
      break;
  }
}

void MainWindow::restore() {
  // Unlike clearing only the minimised bit, this also drops a maximised state.
  setWindowState(Qt::WindowNoState);  // neither minimised nor maximised
  show();
  raise();
  activateWindow();
}

void MainWindow::showAtStart(bool hidden) {
  // A hidden start stays hidden only where there is a notification area. Hidden with a tray,
  // nothing is shown; hidden without one, or not hidden, the window is shown.
  if (!hidden || !services_.notificationArea()) show();
}

void MainWindow::startShowCheck() { showCheckTimer_->start(); }

void MainWindow::enableSpreadsheet() {
  openItem_->setEnabled(true);
  programItem_->setEnabled(true);
}

// Each of these setters takes Windows-1252 text and converts it for Qt.
void MainWindow::showStatus(const std::string& caption) { progressLabel_->setText(FromCp1252(caption)); }

void MainWindow::setCaption(const std::string& caption) { setWindowTitle(FromCp1252(caption)); }

void MainWindow::setUpdateLabel(const std::string& text) { updateLabel_->setText(FromCp1252(text)); }

void MainWindow::setWedgeItemEnabled(bool enabled) { wedgeOnItem_->setEnabled(enabled); }

// setChecked does not emit triggered, so this removes the mark without running the toggle command
// or touching WedgeMenuChecked.
void MainWindow::removeWedgeCheckMark() { wedgeOnItem_->setChecked(false); }

void MainWindow::clearChipList() { chipListBox_->clear(); }

void MainWindow::insertChipLine(int position, const std::string& line) {
  chipListBox_->insertItem(position, FromCp1252(line));
}

void MainWindow::keepChipList(const std::vector<std::string>& scannedChips, const std::string& sessionText) {
  ScannedChips = scannedChips;
  // The chip list is replaced whole, while the session text is appended, so the scan log grows
  // over the run.
  ScanLog += sessionText;
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only a change that leaves the window minimised is acted on.
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  // Whether a tray exists comes from the services, not from Qt's own check.
  if (services_.notificationArea()) {
    // Minimised, only the tray icon remains; unless it was restored meanwhile.
    QTimer::singleShot(0, this, [this] {
      // The check is made again when the deferred call runs, so a window restored in between is
      // not hidden.
      if (isMinimized()) hide();
    });
  } else if (!toldNoTray_) {
    // The no-tray notice is shown once for each window.
    toldNoTray_ = true;
    services_.dialogs.messageBox(
        "This desktop has no notification area, so the window stays in the task bar when minimised.", "",
        BoxIcon::Information, BoxButtons::Ok);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The tray icon is hidden before the event is accepted and the application quits.
  trayIcon_->hide();  // the tray icon goes first, then the program ends
  event->accept();
  QApplication::quit();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  const int code = CharacterCode(*event);
  if (code == kTestModeKey) {
    // A test-mode key is consumed here and never reaches the base class.
    TestModeKeyPress(code, services_.dialogs, state_.flags);
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace vela
