#pragma once

#include <QObject>

namespace vela {

// Ends the Qt event loop when the process receives SIGTERM, SIGINT or SIGHUP
// (a logout, Ctrl+C in a terminal), so that the program closes as from its
// Exit command: tray icon removed, serial ports closed, lock released.
void QuitOnTerminationSignals(QObject* parent);

}  // namespace vela
