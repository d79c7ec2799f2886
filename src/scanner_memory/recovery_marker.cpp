#include "scanner_memory/recovery_marker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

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

namespace {

int Rank(const std::string& word) {
  if (word == kMarkerReWrite) return 2;
  if (word == kMarkerClearScan) return 1;
  return 0;
}

bool LeaveMarkerFile(AppFolder& folder, const std::string& name, const std::string& word) {
  const std::optional<Bytes> left = folder.exists(name) ? folder.read(name) : std::nullopt;
  if (left && Rank(*left) > 0 && Rank(*left) >= Rank(word)) return true;
  return folder.write(name, word);
}

// A cache file's name: "CSM", eight digits, ".csf".
bool IsCacheFileName(const std::string& name) {
  constexpr std::size_t kDigitsAt = 3;
  constexpr std::size_t kDigits = 8;
  return name.size() == kDigitsAt + kDigits + 4 && name.starts_with("CSM") && name.ends_with(".csf") &&
         std::all_of(name.begin() + kDigitsAt, name.begin() + kDigitsAt + kDigits,
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool LeaveRecoveryMarker(AppFolder& folder, double serialNumber, const std::string& word) {
  return LeaveMarkerFile(folder, RecoveryMarkerFileName(serialNumber), word);
}

bool MarkCachedScannersForRebuild(AppFolder& folder) {
  bool allLeft = true;
  for (const std::string& name : folder.names()) {
    if (!IsCacheFileName(name)) continue;
    const std::string marker = name.substr(0, name.size() - 4) + ".err";
    allLeft = LeaveMarkerFile(folder, marker, kMarkerReWrite) && allLeft;
  }
  return allLeft;
}

}  // namespace vela
