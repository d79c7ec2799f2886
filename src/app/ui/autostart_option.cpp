/*
 * Installs or removes the login entry in the "autostart" folder under the generic configuration
 * location. It prints the outcome and returns 0 on success or 1 on failure. When installing, the
 * entry starts this executable again with the arguments of this run, passed through
 * AutostartArguments.
 */
#include "app/ui/autostart_option.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

#include "app/autostart_entry.h"
#include "state/app_identity.h"

namespace vela {

int ApplyAutostartOption(bool on, const QStringList& arguments) {
  const QString folder =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("autostart");
  const QString entry = QDir(folder).filePath(kAutostartFileName);
  if (!on) {
    // Removal goes by folder; the entry's full path is worked out only for the messages.
    if (!RemoveAutostart(folder.toStdString())) {
      std::fprintf(stderr, "%s: could not remove %s\n", kProgramName, qPrintable(entry));
      return 1;
    }
    std::printf("The companion no longer starts at login (%s is gone).\n", qPrintable(entry));
    return 0;
  }
  std::vector<std::string> given;
  // mid(1) drops the program's own path, so only the options are carried into the entry.
  for (const QString& argument : arguments.mid(1)) given.push_back(argument.toStdString());
  const std::string text =
      AutostartEntry(QCoreApplication::applicationFilePath().toStdString(), AutostartArguments(given));
  if (!InstallAutostart(folder.toStdString(), text)) {
    std::fprintf(stderr, "%s: could not write %s\n", kProgramName, qPrintable(entry));
    return 1;
  }
  std::printf("The companion starts at login, hidden in the notification area (%s).\n", qPrintable(entry));
  return 0;
}

}  // namespace vela
