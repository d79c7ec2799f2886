#pragma once

#include <QStringList>

namespace vela {

// `--autostart on|off`: puts the login entry into the desktop's autostart
// folder, starting this program with the other arguments given and hidden in
// the tray, or takes it out. Says what it did; gives the exit status.
int ApplyAutostartOption(bool on, const QStringList& arguments);

}  // namespace vela
