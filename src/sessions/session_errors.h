#pragma once

#include <string>

#include "sessions/session_view.h"

namespace vela {

// A scanner step failed: "Device Unplugged during write: " + the step name,
// titled "USB Fail".
void ShowUsbFail(SessionView& view, const std::string& failedCommand);

// Anything else went wrong inside a session: "Software Error - " +
// FailedCommand + ", please close and restart the program".
void ShowSoftwareError(SessionView& view, const std::string& failedCommand);

// The scanner's memory has no room for the whole lost-animal list.
void ShowLostListFull(SessionView& view);

}  // namespace vela
