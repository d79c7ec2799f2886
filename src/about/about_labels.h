#pragma once

#include <cstdint>
#include <string>

#include "registration/country_table.h"

namespace vela {

// The scanner last read by a session: its SerialNumber (0 when none has been
// read since start) and ScannerVersion ("" when none).
struct ScannerIdentity {
  double SerialNumber = 0;
  std::string ScannerVersion;
};

// What the About dialog tells about, besides the web service.
struct AboutFacts {
  ScannerIdentity lastScanner;
  std::string OwnerName;
  std::int16_t CountryNumber = 0;
};

// The About dialog's title and labels, but for the database label.
struct AboutLabels {
  std::string title;
  std::string lblVersion;
  std::string lblSerialNumber;
  std::string lblScannerVersionLabel;
  std::string RegNameLabel;
  std::string CountryLabel;

  bool operator==(const AboutLabels&) const = default;
};

// The labels for `facts`:
// - the serial number as printed on the scanner (SerialNumber + 60539), at
//   least six digits, zero-filled, or "Not Connected" when none was read;
// - the scanner's version, or "Not Connected";
// - the country's display name with its trailing spaces, "United Kingdom"
//   for 1 or less, and "Unknown" for numbers beyond the country table, which
//   only a damaged registration file holds.
AboutLabels AboutLabelsFor(const AboutFacts& facts, const CountryNameTable& CountryNames);

// Online when the service's time is not 0.
std::string DatabaseLabel(double serverTime);

}  // namespace vela
