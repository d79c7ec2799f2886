#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vela {

// The options of the Linux program. Without any, it behaves as the scanner
// companion always has.
struct CommandLine {
  QStringList serialPorts;  // "N=PATH": a device put in the port directory as port N
  QString dataDir;          // the application folder for data files
  QString serverBaseUrl;    // "" = the maker's service
  bool online = false;      // start with OfflineMode clear
  bool enableSpreadsheet = false;
  bool hidden = false;            // start with the window hidden in the tray
  std::optional<bool> autostart;  // put the login entry in (true) or take it out (false), then end
};

// Parses the arguments; prints help or version and exits, or exits with a
// message on a bad option.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace vela
