#pragma once

#include <cstddef>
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

// The scanner sent `sent` chip records, more than a download holds: those
// past the last one listed stay in the scanner, which is not cleared.
void ShowRecordsNotListed(SessionView& view, std::size_t sent, std::size_t listed);

// A download's chips could not be added to the scan journal at `path`.
void ShowJournalNotWritten(SessionView& view, const std::string& path);

}  // namespace vela
