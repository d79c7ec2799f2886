/*
 * Turns the About dialog's facts into label text: the serial number offset and zero-filled, the
 * scanner version or a not-connected text, and the country name checked against the table. It also
 * gives the online or offline database label.
 */
#include "about/about_labels.h"

#include <cstdint>

#include "about/software_version.h"
#include "state/app_identity.h"

namespace vela {
namespace {

constexpr double kShownSerialOffset = 60539;  // the serial number as printed on the scanner
constexpr std::size_t kShownSerialDigits = 6;
constexpr const char* kNotConnected = "Not Connected";

std::string ShownSerialNumber(double serialNumber) {
  // Adds the offset and then truncates toward zero; serial 1 gives 60540, which is padded to
  // "060540".
  std::string digits = std::to_string(static_cast<std::int64_t>(serialNumber + kShownSerialOffset));
  if (digits.size() < kShownSerialDigits) digits.insert(0, kShownSerialDigits - digits.size(), '0');
  return digits;
}

std::string CountryText(const CountryNameTable& CountryNames, std::int16_t CountryNumber) {
  // Only the upper bound is checked here; numbers of 1 or less are passed on to
  // CountryDisplayName.
  if (CountryNumber >= static_cast<int>(CountryNames.size())) return "Unknown";
  return CountryDisplayName(CountryNames, CountryNumber);
}

}  // namespace

AboutLabels AboutLabelsFor(const AboutFacts& facts, const CountryNameTable& CountryNames) {
  const ScannerIdentity& scanner = facts.lastScanner;
  // A serial number of 0 or less, or an empty version, means no scanner was read, and the label
  // shows Not Connected.
  return AboutLabels{
      .title = std::string("About ") + kAppTitle,
      .lblVersion = "Software Version: " + SoftwareVersionText(),
      .lblSerialNumber = "Scanner S/N: " + (scanner.SerialNumber > 0 ? ShownSerialNumber(scanner.SerialNumber)
                                                                     : std::string(kNotConnected)),
      .lblScannerVersionLabel =
          "Scanner Version: " + (scanner.ScannerVersion.empty() ? std::string(kNotConnected) : scanner.ScannerVersion),
      .RegNameLabel = "Registered Name: " + facts.OwnerName,
      .CountryLabel = "Registration Country: " + CountryText(CountryNames, facts.CountryNumber),
  };
}

std::string DatabaseLabel(double serverTime) {
  return serverTime != 0 ? "Chip Sentinel Database Online" : "Chip Sentinel Database Offline";
}

}  // namespace vela
