#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace vela {

// The exit status of a start whose command line is wrong.
inline constexpr int kUsageErrorStatus = 2;

// The options of the Linux program. Without any, it behaves as the scanner
// companion always has.
struct CommandLine {
  QStringList serialPorts;  // "N=PATH": a device put in the port directory as port N
  QString dataDir;          // the application folder for data files; "" = the per-user data folder
  QString serverBaseUrl;    // "" = the maker's service
  bool online = false;      // start with OfflineMode clear
  bool enableSpreadsheet = false;
  bool hidden = false;            // start with the window hidden in the tray
  std::optional<bool> autostart;  // put the login entry in (true) or take it out (false), then end

  bool operator==(const CommandLine&) const = default;
};

// A start that ends as soon as its command line is read: --help or
// --version (status 0, the text goes to standard output), or a command line
// that is wrong (kUsageErrorStatus, a "vela-companion: ..." message for
// standard error).
struct EarlyExit {
  int status = 0;
  QString text;
};

// Reads the arguments, the program's own path first. Checks what can be
// checked before anything starts: the serial ports' form, that the server
// is an http(s) address, and that the data folder can be written (it is
// made when missing).
std::variant<CommandLine, EarlyExit> ReadCommandLine(const QStringList& arguments);

// ReadCommandLine for the program: an early exit prints its text and ends
// the process with its status.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace vela
