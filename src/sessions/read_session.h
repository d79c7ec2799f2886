#pragma once

#include "sessions/session_context.h"

namespace vela {

// What the program does with a scanner the connection poll has just
// recognised on port `port`: reads its serial number and version, downloads
// the scanned chips, resets or programs its memory when asked to, lists the
// chips, offers to clear them from the scanner, and puts the scanner to sleep
// or into keyboard mode. The first failed scanner step ends the session with
// the "USB Fail" box and a recovery marker; any other error with a
// "Software Error" box. The session port is closed afterwards in every case;
// in keyboard mode the keyboard-wedge output then opens the scanner's port.
// Port numbers from 255 on name no port: nothing happens.
void ReadSession(const SessionContext& context, int port);

}  // namespace vela
