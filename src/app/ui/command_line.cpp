#include "app/ui/command_line.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

namespace vela {

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Desktop companion of the Vela Scanner: downloads the chip numbers scanned in the field.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption serialPort(
      "serial-port", "Put the device at PATH in the port directory as port number N (1..255), as a USB serial port.",
      "N=PATH");
  const QCommandLineOption dataDir("data-dir",
                                   "Keep the data files (registration, cache, marker, scan journal) in DIR.", "DIR");
  const QCommandLineOption server("server", "Base URL of the Chip Sentinel web service.", "URL");
  const QCommandLineOption online("online", "Synchronise recognised scanners with the web service.");
  const QCommandLineOption spreadsheet("enable-spreadsheet", "Enable File > Open and File > Program.");
  const QCommandLineOption hidden("hidden", "Start with the window hidden in the notification area.");
  const QCommandLineOption autostart(
      "autostart",
      "on: start the companion at login, hidden in the notification area, with the other "
      "options given here; off: no longer start it at login. Then exit.",
      "on|off");
  parser.addOptions({serialPort, dataDir, server, online, spreadsheet, hidden, autostart});
  parser.process(arguments);

  CommandLine options;
  options.serialPorts = parser.values(serialPort);
  for (const QString& entry : options.serialPorts) {
    static const QRegularExpression form("^([1-9][0-9]{0,2})=.+$");
    const auto match = form.match(entry);
    if (!match.hasMatch() || match.captured(1).toInt() > 255) {
      std::fprintf(stderr, "--serial-port takes N=PATH with N from 1 to 255: %s\n", qPrintable(entry));
      std::exit(2);
    }
  }
  options.dataDir = parser.value(dataDir);
  options.serverBaseUrl = parser.value(server);
  options.online = parser.isSet(online);
  options.enableSpreadsheet = parser.isSet(spreadsheet);
  options.hidden = parser.isSet(hidden);
  if (parser.isSet(autostart)) {
    const QString choice = parser.value(autostart);
    if (choice != "on" && choice != "off") {
      std::fprintf(stderr, "--autostart takes on or off: %s\n", qPrintable(choice));
      std::exit(2);
    }
    options.autostart = choice == "on";
  }
  return options;
}

}  // namespace vela
