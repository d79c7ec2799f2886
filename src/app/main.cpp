/*
 * Program entry point. It parses the command line, handles --autostart with only a core
 * application, stops when there is no graphical session, and keeps to one running instance through
 * a lock file in the runtime folder. It then builds the state, platform services, main window and
 * Help dialogs, and runs the scanner link thread beside the Qt event loop. All of these are locals
 * of main; the link is stopped with stopAndWait after the event loop returns and before they are
 * destroyed.
 */
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

#include "about/ui/help_dialogs.h"
#include "app/autostart_entry.h"
#include "app/startup.h"
#include "app/ui/autostart_option.h"
#include "app/ui/command_line.h"
#include "app/ui/graphical_session.h"
#include "app/ui/hand_over.h"
#include "app/ui/main_window.h"
#include "app/ui/scanner_link_thread.h"
#include "platform/date_time_local.h"
#include "platform/file_app_folder.h"
#include "platform/glibc_locale_info.h"
#include "platform/qt/curl_http_client.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/qt/qt_launcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/quit_on_signal.h"
#include "platform/qt/single_instance.h"
#include "state/app_identity.h"
#include "state/app_state.h"
#include "wedge/ui/wedge_setup_dialog.h"

using namespace vela;

namespace {

QStringList Arguments(int argc, char** argv) {
  QStringList arguments;
  // Each argument, including argv[0], is decoded in the locale's 8-bit encoding.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(kProgramName);
  QCoreApplication::setApplicationVersion(QString("%1.%2").arg(kVersionMajor).arg(kVersionMinor));
  // The options are read before any window exists, so --help, --version and
  // --autostart work without a display.
  const QStringList arguments = Arguments(argc, argv);
  const CommandLine options = ParseCommandLine(arguments);
  if (options.autostart) {
    // A QCoreApplication needs no display, so --autostart works without one.
    QCoreApplication core(argc, argv);
    return ApplyAutostartOption(*options.autostart, arguments);
  }

  const GraphicalSessionCheck graphicalSession;
  if (!graphicalSession.passed()) return kNoGraphicalSessionStatus;
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // hidden in the tray it still runs
  QApplication::setDesktopFileName(kDesktopId);

  QtSettingsStore settings;
  const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // mkpath makes sure the lock file's folder exists before the lock is taken.
  QDir().mkpath(runtimeDir);
  SingleInstance instance(QDir(runtimeDir).filePath("vela-companion.lock"));
  // A second start hands its arguments to the running instance, prints that result on stderr and
  // exits with status 0.
  if (!instance.isFirst()) {
    std::fputs(qPrintable(HandOverToRunningInstance(settings, arguments, options.hidden)), stderr);
    return 0;
  }

  // The data-folder option, when given, replaces the default application data location.
  const QString dataDir =
      options.dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : options.dataDir;
  FileAppFolder folder(dataDir.toStdString());
  auto state = std::make_unique<AppState>();
  RunStartup(*state, settings, folder, StartupOptions{options.online, options.serverBaseUrl.toStdString()});

  CurlHttpClient http;
  QtDialogs dialogs;
  QtFileDialogs fileDialogs;
  QtClipboard clipboard;
  LocalDateTimeSource dateTime;
  MainWindow window(*state, MainWindowServices{settings, dialogs, fileDialogs, clipboard, dateTime});
  // The dialog services exist before the window, because the window needs them, so they get the
  // window as parent only now.
  dialogs.setParent(&window);
  fileDialogs.setParent(&window);
  QObject::connect(&window, &MainWindow::wedgeSetupRequested, &window,
                   [&] { ShowWedgeSetup(state->flags, settings, &window); });
  GlibcLocaleInfo locale;
  QtLauncher launcher;
  // lastScanner asks the window each time it is called, so About shows the scanner current at that
  // moment.
  HelpDialogs help(HelpServices{*state, http, folder, settings, dialogs, locale, launcher,
                                [&window] { return window.lastScanner(); }},
                   &window);
  QObject::connect(&window, &MainWindow::aboutRequested, &help, &HelpDialogs::openAbout);
  QObject::connect(&window, &MainWindow::updateRequested, &help, &HelpDialogs::openUpdate);
  QObject::connect(&window, &MainWindow::userGuideRequested, &help, &HelpDialogs::openUserGuide);
  if (options.enableSpreadsheet) window.enableSpreadsheet();
  window.startShowCheck();
  window.load();
  window.showAtStart(options.hidden);

  // The link thread uses the state, window, dialogs and folder, so it starts only after all of
  // them are built.
  ScannerLinkThread link(*state, window, dialogs, folder, dateTime, options.serialPorts);
  link.start();
  QuitOnTerminationSignals(&app);
  const int status = QApplication::exec();
  // The link is stopped and waited for before the window, state and services it uses are
  // destroyed.
  link.stopAndWait();
  return status;
}
