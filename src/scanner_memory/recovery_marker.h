#pragma once

#include <optional>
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

// The extensions of a scanner's files: its recovery marker and its cache.
inline constexpr const char* kMarkerFileExtension = ".err";
inline constexpr const char* kCacheFileExtension = ".csf";

// The name of one of a scanner's files in the application folder: "CSM", the
// serial number as exactly eight digits, and the extension (".err", ".csf").
std::string ScannerFileName(double serialNumber, const std::string& extension);
// The serial number that `name` carries when it is such a name with this
// extension; nothing for any other name.
std::optional<double> ScannerFileSerialNumber(const std::string& name, const std::string& extension);

// CSM + eight digits + ".err".
std::string RecoveryMarkerFileName(double serialNumber);

// Leaves `word` in the scanner's marker file, alone and with no line end,
// unless the file already asks for more: "ReWrite" (a reset, whose full
// erase also clears the scanned chips) outranks "ClearScan", which outranks
// "ok" and any other text. A repair that one failed session left owed is so
// never forgotten because a later session failed too. False when the file
// could not be written.
bool LeaveRecoveryMarker(AppFolder& folder, double serialNumber, const std::string& word);

// After a change of the owner's country every lost list this computer has
// put into a scanner is the old country's: each scanner with a cache file
// (CSM + eight digits + ".csf") is left "ReWrite", so that its next sync
// resets it and writes the new country's list, after a restart of the
// program too. False when a marker could not be written.
bool MarkCachedScannersForRebuild(AppFolder& folder);

}  // namespace vela
