#pragma once

#include <string>

#include "platform/app_folder.h"

namespace vela {

// The words a failed session leaves for the next sync session of the same
// scanner.
inline constexpr const char* kMarkerOk = "ok";                // nothing to repair
inline constexpr const char* kMarkerClearScan = "ClearScan";  // clear the scanned chips again
inline constexpr const char* kMarkerReWrite = "ReWrite";      // reset the scanner and rebuild its lost list

// The marker word for the failed step named `failedCommand`: "ClearScan" when
// clearing the scanned chips failed, "ReWrite" when changing the lost list
// failed, otherwise "ok".
std::string RecoveryMarkerWord(const std::string& failedCommand);

// The name of one of a scanner's files in the application folder: "CSM", the
// serial number as exactly eight digits, and the extension (".err", ".csf").
std::string ScannerFileName(double serialNumber, const std::string& extension);

// CSM + eight digits + ".err".
std::string RecoveryMarkerFileName(double serialNumber);

// Replaces the scanner's marker file with the word chosen for the failed
// step, alone and with no line end. False when it could not be written.
bool WriteRecoveryMarker(AppFolder& folder, double serialNumber, const std::string& failedCommand);

}  // namespace vela
