/*
 * Builds the main window: a picture, a fixed-pitch chip list under its heading, a progress label,
 * an update label, the File, Edit, Advanced and Help menus, a tray pop-up menu and a tray icon.
 * Menu items either emit signals for other code or call the chip-list, scan-log and scanner
 * commands directly, reading and writing the shared AppState flags. Tray icon activations are
 * turned into numeric messages and then into TrayAction values. A half-second timer polls the
 * settings for a show request. The window holds the scanned chips and the growing scan log text
 * that Copy and Save use.
 */
#include "app/ui/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>
#include <QUrl>
#include <QVBoxLayout>

#include "state/app_title.h"
#include "app/main_commands.h"
#include "app/startup.h"
#include "chips/chip_list_commands.h"
#include "chips/scan_log_file.h"
#include "chips/ui/sheet_opener.h"
#include "gui/cp1252.h"
#include "gui/resources.h"

namespace vela {
namespace {

// Collects each size of the on or off picture that ResourcePath finds. A size whose file is
// missing is skipped, so the icon may end up with fewer sizes, or with none.
QIcon ScannerIconPicture(ScannerIcon icon) {
  const QString kind = icon == ScannerIcon::On ? "on" : "off";
  QIcon picture;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString path = ResourcePath(QString("icons/scanner-%1-%2.png").arg(kind).arg(size));
    if (!path.isEmpty()) picture.addFile(path, QSize(size, size));
  }
  return picture;
}

// Ctrl+Enter and Ctrl+J give the line feed the test-mode switch listens for.
int CharacterCode(const QKeyEvent& event) {
  const bool control = event.modifiers().testFlag(Qt::ControlModifier);
  // Ctrl with Return or Enter gives kTestModeKey whatever text the key carries.
  if (control && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)) return kTestModeKey;
  const QString text = event.text();
  // Any other key gives the first UTF-16 unit of its text, for example 97 for "a", or 0 when it
  // types nothing, as a bare modifier does.
  return text.isEmpty() ? 0 : text.at(0).unicode();
}

// The list widget as the chip list commands see it.
class ListWidgetChipList : public ChipList {
 public:
  // Holds only a reference to the widget; each command builds one on the spot, so it never
  // outlives the list.
  explicit ListWidgetChipList(QListWidget& list) : list_(list) {}
  int lineCount() const override { return list_.count(); }
  bool isSelected(int line) const override { return list_.item(line)->isSelected(); }
  void setSelected(int line, bool selected) override { list_.item(line)->setSelected(selected); }

 private:
  QListWidget& list_;
};

}  // namespace

// Both icons are loaded once, here; the window starts out with the off icon.
Form1::Form1(AppState& state, const Form1Services& services, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      services_(services),
      scannerOn_(ScannerIconPicture(ScannerIcon::On)),
      scannerOff_(ScannerIconPicture(ScannerIcon::Off)) {
  setObjectName("Form1");
  setWindowTitle(kMainWindowCaption);
  setWindowIcon(scannerOff_);
  BuildContents();
  BuildMenus();
  BuildTray();

  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(500);
  // Once the timer is started, every 500 ms it checks the settings for a show request and restores
  // the window when one is found.
  connect(Timer2, &QTimer::timeout, this, [this] { ShowCheck(services_.settings, [this] { restore(); }); });
}

void Form1::BuildContents() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  Image1 = new QLabel(central);
  Image1->setObjectName("Image1");
  Image1->setAccessibleName("Vela Scanner");
  Image1->setAlignment(Qt::AlignCenter);
  // The label shows the on icon at 96 by 96 until load replaces it with the background picture.
  Image1->setPixmap(scannerOn_.pixmap(96, 96));

  auto* heading = new QLabel("Scanned Chip Numbers      Name", central);
  heading->setObjectName("Label2");
  // The list's columns line up only in a fixed-pitch font.
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Together with setFixedPitch, the style hint makes font matching prefer a monospace face.
  mono.setStyleHint(QFont::Monospace);
  mono.setFixedPitch(true);
  heading->setFont(mono);

  ChipListBox = new QListWidget(central);
  ChipListBox->setObjectName("ChipListBox");
  ChipListBox->setAccessibleName("Scanned Chip Numbers");
  // Extended selection lets Copy take several lines, chosen with Shift and Ctrl.
  ChipListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ChipListBox->setFont(mono);

  ProgressLabel = new QLabel("Progress: No scanner detected", central);
  ProgressLabel->setObjectName("ProgressLabel");
  UpdateLabel = new QLabel("Last Update:", central);
  UpdateLabel->setObjectName("UpdateLabel");

  layout->addWidget(Image1);
  layout->addWidget(heading);
  // Stretch factor 1 gives the list all the spare height when the window grows.
  layout->addWidget(ChipListBox, 1);
  layout->addWidget(ProgressLabel);
  layout->addWidget(UpdateLabel);
  setCentralWidget(central);
  resize(620, 520);
}

// Each menu, item and separator gets an object name, which lets it be looked up with findChild.
QAction* Form1::AddItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(name);
  return item;
}

QMenu* Form1::AddMenu(QMenu* menu, const char* name) {
  menu->setObjectName(name);
  // Names both the menu and the action that opens it from the menu bar or its parent menu.
  menu->menuAction()->setObjectName(name);
  return menu;
}

void Form1::AddSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); }

void Form1::BuildMenus() {
  QMenu* file = AddMenu(menuBar()->addMenu("&File"), "mnuFile");
  mnuOpen = AddItem(file, "mnuOpen", "Open");
  // Open and Program start disabled; enableSpreadsheet turns both on.
  mnuOpen->setEnabled(false);
  connect(mnuOpen, &QAction::triggered, this, &Form1::openRequested);
  auto* sheetOpener =
      new SheetOpener(*this, *ProgressLabel, *mnuOpen, state_.sheet, services_.fileDialogs, services_.dialogs);
  // The opener listens to openRequested rather than to the item, so emitting that signal from
  // anywhere starts an open.
  connect(this, &Form1::openRequested, sheetOpener, &SheetOpener::open);
  mnuProgram = AddItem(file, "mnuProgram", "Program");
  mnuProgram->setEnabled(false);
  // Program only sets a flag in the shared state; the work is done by whatever reads
  // ProgramPending.
  connect(mnuProgram, &QAction::triggered, this, [this] { state_.flags.ProgramPending = true; });
  connect(AddItem(file, "mnuFileSave", "Save"), &QAction::triggered, this,
          [this] { SaveScanLogCommand(ScanLog, services_.dateTime.now(), services_.fileDialogs, services_.dialogs); });

  QMenu* edit = AddMenu(menuBar()->addMenu("&Edit"), "mnuEdit");
  QAction* copy = AddItem(edit, "mnuEditCopy", "&Copy");
  copy->setShortcut(QKeySequence("Ctrl+C"));
  connect(copy, &QAction::triggered, this,
          [this] { CopyCommand(ListWidgetChipList(*ChipListBox), ScannedChips, services_.clipboard); });
  AddSeparator(edit, "mnubar2");
  connect(AddItem(edit, "mnuEditSelectAll", "Select All"), &QAction::triggered, this, [this] {
    ListWidgetChipList list(*ChipListBox);
    SelectAllCommand(list);
  });
  connect(AddItem(edit, "mnuEditSelectNone", "Select None"), &QAction::triggered, this, [this] {
    ListWidgetChipList list(*ChipListBox);
    SelectNoneCommand(list);
  });

  QMenu* advanced = AddMenu(menuBar()->addMenu("&Advanced"), "mnuAdvanced");
  QMenu* keyboard = AddMenu(advanced->addMenu("Keyboard Wedge"), "mnuAdvancedKeyboard");
  mnuAdvancedKeyboardWedgeOn = AddItem(keyboard, "mnuAdvancedKeyboardWedgeOn", "Keyboard Wedge On");
  mnuAdvancedKeyboardWedgeOn->setCheckable(true);
  // The check mark is toggled by the command itself, not by Qt's own toggle.
  connect(mnuAdvancedKeyboardWedgeOn, &QAction::triggered, this, [this] {
    // When triggered fires, Qt has already flipped the mark, so its inverse is the state before
    // the click. Unchecked before the click, Qt checks the item, isChecked is true, and wasChecked
    // is false.
    const bool wasChecked = !mnuAdvancedKeyboardWedgeOn->isChecked();
    const bool checked = ToggleKeyboardWedge(wasChecked, services_.dialogs);
    // The mark and WedgeMenuChecked both take the state ToggleKeyboardWedge returns, which may
    // differ from Qt's flip.
    mnuAdvancedKeyboardWedgeOn->setChecked(checked);
    state_.flags.WedgeMenuChecked = checked;
  });
  connect(AddItem(keyboard, "mnuAdvancedKeyboardWedgeSetup", "Keyboard Wedge Setup"), &QAction::triggered, this,
          &Form1::wedgeSetupRequested);
  AddSeparator(advanced, "mnubar1");
  // Bluetooth is shown but never enabled.
  AddItem(advanced, "mnuBlueTooth", "Bluetooth")->setEnabled(false);
  AddSeparator(advanced, "mnbar5");
  connect(AddItem(advanced, "mnuAdvancedReset", "Reset Scanner"), &QAction::triggered, this,
          [this] { ResetScannerCommand(services_.dialogs, state_.flags); });

  QMenu* help = AddMenu(menuBar()->addMenu("&Help"), "mnuHelp");
  connect(AddItem(help, "mnuHelpUserGuide", "User Guide"), &QAction::triggered, this, [] {
    // A missing guide, or no program for PDF files, simply does nothing.
    const QString guide = ResourcePath("UserGuide.pdf");
    if (!guide.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(guide));
  });
  AddSeparator(help, "mnubar3");
  connect(AddItem(help, "mnuHelpUpdate", "Check For Updates"), &QAction::triggered, this, &Form1::updateRequested);
  AddSeparator(help, "mnubar4");
  connect(AddItem(help, "mnuHelpAbout", "About"), &QAction::triggered, this, &Form1::aboutRequested);

  // The tray pop-up menu is not on the menu bar; trayMessage pops it up at the mouse position.
  mPopupSys = new QMenu("&SysTray", this);
  mPopupSys->setObjectName("mPopupSys");
  connect(AddItem(mPopupSys, "mPopRestore", "&Restore"), &QAction::triggered, this, &Form1::restore);
  // Exit closes the window, and closeEvent then ends the whole program.
  connect(AddItem(mPopupSys, "mPopExit", "&Exit"), &QAction::triggered, this, &Form1::close);
}

void Form1::BuildTray() {
  trayIcon_ = new QSystemTrayIcon(this);
  trayIcon_->setObjectName("TrayIcon");
  // Activation reasons become the numbers ActionForTrayMessage takes: a click gives 514, a double
  // click 515 and a context request 517. Any other reason does nothing.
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

void Form1::load() {
  // The tray record goes back to its defaults before the icon is first shown.
  tray_ = TrayIconRecord{};
  ShowTray();
  const QString back = ResourcePath("back.jpg");
  QPixmap picture;
  // A missing or unreadable back.jpg leaves the icon picture in place. Otherwise the picture is
  // scaled to fit within 560 by 180, keeping its proportions.
  if (!back.isEmpty() && picture.load(back)) {
    Image1->setPixmap(picture.scaled(560, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
}

void Form1::ShowTray() {
  trayIcon_->setIcon(scannerIcon(tray_.icon));
  // The tip is kept as Windows-1252 bytes and converted to a QString for Qt.
  trayIcon_->setToolTip(FromCp1252(tray_.tipText()));
  trayIcon_->show();
}

void Form1::setScannerIcon(ScannerIcon icon, const std::string& tip) {
  tray_.icon = icon;
  // TipField turns the tip into the record's stored form; ShowTray reads it back through tipText.
  tray_.tip = TrayIconRecord::TipField(tip);
  // The window icon and the tray icon change together.
  setWindowIcon(scannerIcon(icon));
  ShowTray();
}

void Form1::trayMessage(int message) {
  switch (ActionForTrayMessage(message)) {
    case TrayAction::Restore:
      restore();
      break;
    case TrayAction::PopUpMenu:
      activateWindow();
      // The tray menu opens at the current mouse position.
      mPopupSys->popup(QCursor::pos());
      break;
    case TrayAction::None:
      break;
  }
}

void Form1::restore() {
  // Only the minimised bit is cleared, so a window minimised from maximised comes back maximised.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void Form1::enableSpreadsheet() {
  mnuOpen->setEnabled(true);
  mnuProgram->setEnabled(true);
}

void Form1::clearChipList() { ChipListBox->clear(); }

void Form1::insertChipLine(int position, const std::string& line) {
  // Each line arrives as Windows-1252 text and is converted for display.
  ChipListBox->insertItem(position, FromCp1252(line));
}

void Form1::keepChipList(const std::vector<std::string>& scannedChips, const std::string& sessionText) {
  ScannedChips = scannedChips;
  // The chip list is replaced whole, while the session text is appended, so the scan log keeps
  // growing over the whole run.
  ScanLog += sessionText;
}

void Form1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only a state change that leaves the window minimised is acted on.
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    // Minimised, only the tray icon remains.
    QTimer::singleShot(0, this, &QWidget::hide);
  } else if (!toldNoTray_) {
    // The no-tray notice is shown once for each window.
    toldNoTray_ = true;
    services_.dialogs.messageBox(
        "This desktop has no notification area, so the window stays in the task bar when minimised.", "",
        BoxIcon::Information, BoxButtons::Ok);
  }
}

void Form1::closeEvent(QCloseEvent* event) {
  trayIcon_->hide();  // the tray icon goes first, then the program ends
  event->accept();
  // Quitting ends the event loop even if other windows are still open.
  QApplication::quit();
}

void Form1::keyPressEvent(QKeyEvent* event) {
  const int code = CharacterCode(*event);
  if (code == kTestModeKey) {
    // The key press is consumed here and never reaches the base class.
    TestModeKeyPress(code, services_.dialogs, state_.flags);
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace vela
