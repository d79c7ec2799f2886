#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "app/app_state.h"
#include "app/startup.h"
#include "app/ui/command_line.h"
#include "app/ui/form1.h"
#include "app/ui/scanner_link_thread.h"
#include "platform/date_time_local.h"
#include "platform/file_app_folder.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/single_instance.h"

using namespace vela;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("vela-companion");
  QApplication::setApplicationDisplayName("Vela Scanner");
  QApplication::setApplicationVersion("1.2");
  QApplication::setQuitOnLastWindowClosed(false);  // hidden in the tray it still runs
  const CommandLine options = ParseCommandLine(QApplication::arguments());

  QtSettingsStore settings;
  const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QDir().mkpath(runtimeDir);
  SingleInstance instance(QDir(runtimeDir).filePath("vela-companion.lock"));
  if (!instance.isFirst()) {
    AskRunningInstanceToShow(settings);
    return 0;
  }

  const QString dataDir =
      options.dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : options.dataDir;
  FileAppFolder folder(dataDir.toStdString());
  auto state = std::make_unique<AppState>();
  RunStartup(*state, settings, folder, StartupOptions{options.online, options.serverBaseUrl.toStdString()});

  QtDialogs dialogs;
  QtFileDialogs fileDialogs;
  QtClipboard clipboard;
  LocalDateTimeSource dateTime;
  Form1 window(*state, Form1Services{settings, dialogs, fileDialogs, clipboard, dateTime});
  dialogs.setParent(&window);
  fileDialogs.setParent(&window);
  if (options.enableSpreadsheet) window.enableSpreadsheet();
  window.Timer2->start();
  window.load();
  window.show();

  ScannerLinkThread link(*state, window, dialogs, folder, dateTime, options.serialPorts);
  link.start();
  const int status = QApplication::exec();
  link.stop();
  link.wait();
  return status;
}
