#include "scanner_memory/recovery_marker.h"

#include <array>
#include <cstdint>

#include "common/chip_number.h"

namespace vela {

std::string RecoveryMarkerWord(const std::string& failedCommand) {
  static const std::array<const char*, 5> kClearingScannedChips = {"CC", "SE1", "SE2", "SE3", "SE4"};
  static const std::array<const char*, 4> kChangingLostList = {"WC1", "SE", "WC2", "WC3"};
  for (const char* step : kClearingScannedChips) {
    if (failedCommand == step) return kMarkerClearScan;
  }
  for (const char* step : kChangingLostList) {
    if (failedCommand == step) return kMarkerReWrite;
  }
  return kMarkerOk;
}

std::string ScannerFileName(double serialNumber, const std::string& extension) {
  // Serial numbers are 24-bit, so eight digits always hold them.
  return "CSM" + ZeroPadded(static_cast<std::uint64_t>(serialNumber), 8) + extension;
}

std::string RecoveryMarkerFileName(double serialNumber) { return ScannerFileName(serialNumber, ".err"); }

bool WriteRecoveryMarker(AppFolder& folder, double serialNumber, const std::string& failedCommand) {
  return folder.write(RecoveryMarkerFileName(serialNumber), RecoveryMarkerWord(failedCommand));
}

}  // namespace vela
