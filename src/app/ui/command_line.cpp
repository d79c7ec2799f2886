/*
 * Parses and checks the command line with QCommandLineParser, giving either a filled CommandLine
 * or an EarlyExit with a status and the text to print. Help and version take precedence over every
 * later check. After them come positional arguments, serial port entries, the server address, the
 * data folder and the autostart choice, in that order, and the first problem found becomes a usage
 * error. ParseCommandLine is the wrapper that ends the process: it prints an early exit's text to
 * standard output for status 0, otherwise to standard error, and exits.
 */
#include "app/ui/command_line.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "platform/file_app_folder.h"
#include "state/app_identity.h"

namespace vela {
namespace {

// Both %1 markers take kProgramName, giving "<program>: <problem>" followed by a hint line that
// names the help option.
EarlyExit UsageError(const QString& problem) {
  return EarlyExit{kUsageErrorStatus,
                   QString("%1: %2\nTry '%1 --help' for more information.\n").arg(kProgramName, problem)};
}

// Qt names the program in the help's first line only once an application
// object exists, and the options are read before one does.
QString HelpText(const QCommandLineParser& parser) {
  const QString text = parser.helpText();
  // Only Qt's own usage line is replaced; everything from the first newline on is kept as Qt wrote
  // it.
  return QString("Usage: %1 [options]").arg(kProgramName) + text.mid(text.indexOf('\n'));
}

bool IsSerialPortEntry(const QString& entry) {
  // Accepts one to three digits with no leading zero, then "=", then a non-empty path. For
  // example, "3=/dev/ttyUSB0" passes, while "0=/dev/x" fails the pattern.
  static const QRegularExpression form("^([1-9][0-9]{0,2})=.+$");
  const auto match = form.match(entry);
  // The pattern lets through numbers up to 999, so this check turns away 256 to 999, for example
  // "300=/dev/x".
  return match.hasMatch() && match.captured(1).toInt() <= 255;
}

// A base URL the web service's requests can be appended to.
bool IsServiceAddress(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty() &&
         !url.hasQuery() && !url.hasFragment();
}

std::optional<QString> DataFolderProblem(const QString& folder) {
  if (folder.isEmpty()) return QString("--data-dir takes a folder");
  // The path goes through the local 8-bit encoding. Any error code from MakeWritableFolder becomes
  // a message that names the folder and the system's reason.
  const std::error_code error = MakeWritableFolder(folder.toLocal8Bit().toStdString());
  if (!error) return std::nullopt;
  return QString("--data-dir: cannot write in %1: %2").arg(folder, QString::fromLocal8Bit(error.message()));
}

}  // namespace

std::variant<CommandLine, EarlyExit> ReadCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Desktop companion of the Vela Scanner: downloads the chip numbers scanned in the field.");
  const QCommandLineOption help(QStringList{"h", "help"}, "Displays this help and exits.");
  const QCommandLineOption version(QStringList{"v", "version"}, "Displays the version and exits.");
  const QCommandLineOption serialPort(
      "serial-port", "Put the device at PATH in the port directory as port number N (1..255), as a USB serial port.",
      "N=PATH");
  const QCommandLineOption dataDir(
      "data-dir", "Keep the data files (registration, cache, marker, scan journal) in DIR, made when missing.", "DIR");
  const QCommandLineOption server("server", "Base URL of the Chip Sentinel web service (http:// or https://).", "URL");
  const QCommandLineOption online("online", "Synchronise recognised scanners with the web service.");
  const QCommandLineOption spreadsheet("enable-spreadsheet", "Enable File > Open and File > Program.");
  const QCommandLineOption hidden(
      "hidden", "Start with the window hidden in the notification area (shown where the desktop has none).");
  const QCommandLineOption autostart(
      "autostart",
      "on: start the companion at login, hidden in the notification area, with the other "
      "options given here; off: no longer start it at login. Then exit.",
      "on|off");
  parser.addOptions({help, version, serialPort, dataDir, server, online, spreadsheet, hidden, autostart});
  // An unknown option, or an option missing its value, fails here, before help or version is
  // looked at.
  if (!parser.parse(arguments)) return UsageError(parser.errorText());
  // Help is checked before version, so "-h -v" prints only the help.
  if (parser.isSet(help)) return EarlyExit{0, HelpText(parser)};
  if (parser.isSet(version))
    return EarlyExit{0, QString("%1 %2.%3\n").arg(kProgramName).arg(kVersionMajor).arg(kVersionMinor)};
  if (!parser.positionalArguments().isEmpty()) {
    return UsageError(QString("unexpected argument '%1'").arg(parser.positionalArguments().first()));
  }

  CommandLine options;
  // The option may be repeated; each value is checked in order, and the first malformed one ends
  // the parse.
  options.serialPorts = parser.values(serialPort);
  for (const QString& entry : options.serialPorts) {
    if (!IsSerialPortEntry(entry)) {
      return UsageError(QString("--serial-port takes N=PATH with N from 1 to 255, not '%1'").arg(entry));
    }
  }
  if (parser.isSet(server)) {
    // The URL is kept exactly as typed; the slash at its end is added later, during start-up.
    options.serverBaseUrl = parser.value(server);
    if (!IsServiceAddress(options.serverBaseUrl)) {
      return UsageError(QString("--server takes the web service's http:// or https:// address, such as "
                                "http://www.chipsentinel.com/beta/, not '%1'")
                            .arg(options.serverBaseUrl));
    }
  }
  if (parser.isSet(dataDir)) {
    options.dataDir = parser.value(dataDir);
    // The folder is made during parsing, so a folder that cannot be written stops the start before
    // anything else runs.
    if (const auto problem = DataFolderProblem(options.dataDir)) return UsageError(*problem);
  }
  // The three switches are plain presence flags; they take no value.
  options.online = parser.isSet(online);
  options.enableSpreadsheet = parser.isSet(spreadsheet);
  options.hidden = parser.isSet(hidden);
  // The field stays empty when the option is absent, so the caller can tell "leave it alone" from
  // "off".
  if (parser.isSet(autostart)) {
    const QString choice = parser.value(autostart);
    // Only the exact lowercase words are accepted; "On" or "1" is a usage error.
    if (choice != "on" && choice != "off") {
      return UsageError(QString("--autostart takes on or off, not '%1'").arg(choice));
    }
    options.autostart = choice == "on";
  }
  return options;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
  auto read = ReadCommandLine(arguments);
  // On success the options are moved out of the variant and returned.
  if (auto* options = std::get_if<CommandLine>(&read)) return std::move(*options);
  const EarlyExit& exit = std::get<EarlyExit>(read);
  // Help and version text goes to standard output, usage errors to standard error.
  std::fputs(qPrintable(exit.text), exit.status == 0 ? stdout : stderr);
  // This function never returns after an early exit.
  std::exit(exit.status);
}

}  // namespace vela
