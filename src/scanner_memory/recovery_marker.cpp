/*
 * Names a scanner's files in the application folder and keeps its recovery marker there.
 * RecoveryMarkerWord turns the step a session failed at into a marker word. LeaveRecoveryMarker
 * writes that word unless the file already asks for an equal or larger repair.
 * MarkCachedScannersForRebuild finds scanners by their cache file names.
 */
#include "scanner_memory/recovery_marker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "common/chip_number.h"

namespace vela {

std::string RecoveryMarkerWord(const std::string& failedCommand) {
  static const std::array<const char*, 5> kClearingScannedChips = {"CC", "SE1", "SE2", "SE3", "SE4"};
  // These are the lost-list update's step names. Its kListFullStep is in neither list, so a full
  // list leaves "ok".
  static const std::array<const char*, 4> kChangingLostList = {"WC1", "SE", "WC2", "WC3"};
  for (const char* step : kClearingScannedChips) {
    if (failedCommand == step) return kMarkerClearScan;
  }
  for (const char* step : kChangingLostList) {
    if (failedCommand == step) return kMarkerReWrite;
  }
  return kMarkerOk;
}

namespace {

constexpr const char* kScannerFilePrefix = "CSM";
constexpr std::size_t kSerialDigits = 8;  // serial numbers are 24-bit, so eight digits always hold them

}  // namespace

std::string ScannerFileName(double serialNumber, const std::string& extension) {
  return kScannerFilePrefix + ZeroPadded(static_cast<std::uint64_t>(serialNumber), kSerialDigits) + extension;
}

std::optional<double> ScannerFileSerialNumber(const std::string& name, const std::string& extension) {
  const std::string prefix = kScannerFilePrefix;
  // The length test comes first so that the substr below stays in range. The digit test keeps
  // stoul from accepting a sign or spaces.
  if (name.size() != prefix.size() + kSerialDigits + extension.size() || !name.starts_with(prefix) ||
      !name.ends_with(extension))
    return std::nullopt;
  const std::string digits = name.substr(prefix.size(), kSerialDigits);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return static_cast<double>(std::stoul(digits));
}

std::string RecoveryMarkerFileName(double serialNumber) { return ScannerFileName(serialNumber, kMarkerFileExtension); }

namespace {

int Rank(const std::string& word) {
  if (word == kMarkerReWrite) return 2;
  if (word == kMarkerClearScan) return 1;
  return 0;
}

}  // namespace

bool LeaveRecoveryMarker(AppFolder& folder, double serialNumber, const std::string& word) {
  const std::string name = RecoveryMarkerFileName(serialNumber);
  const std::optional<Bytes> left = folder.exists(name) ? folder.read(name) : std::nullopt;
  // For example, a file holding "ReWrite" (rank 2) meets the word "ClearScan" (rank 1): the file
  // is kept and true is returned. A missing or unreadable file, or one holding "ok", is
  // overwritten.
  if (left && Rank(*left) > 0 && Rank(*left) >= Rank(word)) return true;
  return folder.write(name, word);
}

bool MarkCachedScannersForRebuild(AppFolder& folder) {
  bool allLeft = true;
  for (const std::string& name : folder.names()) {
    if (const auto serialNumber = ScannerFileSerialNumber(name, kCacheFileExtension)) {
      // The write comes before && allLeft, so one failure does not skip the markers of later
      // scanners.
      allLeft = LeaveRecoveryMarker(folder, *serialNumber, kMarkerReWrite) && allLeft;
    }
  }
  return allLeft;
}

}  // namespace vela
