#pragma once

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>

#include "about/about_labels.h"
#include "platform/clipboard.h"
#include "platform/date_time.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/settings_store.h"
#include "state/app_state.h"
#include "state/tray_icon_record.h"

namespace vela {

// The platform services the main window's commands use.
struct MainWindowServices {
  SettingsStore& settings;
  Dialogs& dialogs;
  FileDialogs& fileDialogs;
  Clipboard& clipboard;
  DateTimeSource& dateTime;
  // Whether the desktop shows tray icons: a notification area.
  std::function<bool()> notificationArea = &QSystemTrayIcon::isSystemTrayAvailable;
};

// The main window: the chip list, the status line, the menus and the tray
// icon. It shows what the logic decides and forwards each command to it.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(AppState& state, const MainWindowServices& services, QWidget* parent = nullptr);

  // Window load: the tray icon and the background picture.
  void load();
  // Shows the window as the program starts: unless asked to start hidden
  // (at login), and then only where the desktop has a notification area for
  // the tray icon that brings it back.
  void showAtStart(bool hidden);
  // Starts the show check: every 500 ms a second start's request to be
  // shown is looked for.
  void startShowCheck();

  const TrayIconRecord& trayIconRecord() const { return tray_; }
  // Icon and tip of the window and the tray.
  void setScannerIcon(ScannerIcon icon, const std::string& tip);
  // A mouse message number from the tray icon (514, 515, 517, ...).
  void trayMessage(int message);
  // Shows the window in its normal state and brings it to the front.
  void restore();
  // Enables File > Open and File > Program, which are created disabled.
  void enableSpreadsheet();

  // The status line, the caption and the last update time stamp's line.
  void showStatus(const std::string& caption);
  void setCaption(const std::string& caption);
  void setUpdateLabel(const std::string& text);
  // The "Keyboard Wedge On" item: usable, and its check mark.
  void setWedgeItemEnabled(bool enabled);
  void removeWedgeCheckMark();

  // What the sessions report: the list's lines, the chips they show and the
  // report lines added to the scan log.
  void clearChipList();
  void insertChipLine(int position, const std::string& line);
  void keepChipList(const std::vector<std::string>& scannedChips, const std::string& sessionText);
  const std::string& scanLog() const { return ScanLog; }
  // The scanner last identified by a session, for the About dialog.
  void showScannerIdentity(const ScannerIdentity& scanner) { lastScanner_ = scanner; }
  const ScannerIdentity& lastScanner() const { return lastScanner_; }

 signals:
  void openRequested();
  void wedgeSetupRequested();
  void userGuideRequested();
  void updateRequested();
  void aboutRequested();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildContents();
  void BuildMenus();
  void BuildTray();
  void ShowTray();
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption);
  void AddSeparator(QMenu* menu, const char* name);
  QMenu* AddMenu(QMenu* menu, const char* name);
  const QIcon& scannerIcon(ScannerIcon icon) const { return icon == ScannerIcon::On ? scannerOn_ : scannerOff_; }

  AppState& state_;
  MainWindowServices services_;
  std::vector<std::string> ScannedChips;
  std::string ScanLog;
  ScannerIdentity lastScanner_;
  TrayIconRecord tray_;
  // Decoded once: the window and the tray change picture at every plug and unplug.
  const QIcon scannerOn_;
  const QIcon scannerOff_;

  QLabel* backgroundPicture_ = nullptr;
  QListWidget* chipListBox_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  QLabel* updateLabel_ = nullptr;
  QAction* openItem_ = nullptr;
  QAction* programItem_ = nullptr;
  QAction* wedgeOnItem_ = nullptr;
  QMenu* trayMenu_ = nullptr;
  QSystemTrayIcon* trayIcon_ = nullptr;
  // The show check. The connection poll's timer and the keyboard output's
  // run on the scanner link's thread.
  QTimer* showCheckTimer_ = nullptr;
  bool toldNoTray_ = false;
};

}  // namespace vela
