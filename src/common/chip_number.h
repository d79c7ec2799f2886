#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vela {

// The empty entry of chip tables and of the scanner's lost list.
inline constexpr const char* kEmptyChipNumber = "000000000000000";
// The length of a chip number's text in the 15-digit form.
inline constexpr std::size_t kIsoChipTextLength = 15;

// Country code and national identification of an ISO 11784 chip.
struct IsoChip {
  int country = 0;               // 10 bits on the wire, 0..1023
  std::uint64_t identifier = 0;  // 38 bits on the wire
};

// The 15-digit form: the country with at least three digits followed by the
// identifier with at least twelve digits.
std::string ChipNumberText(const IsoChip& chip);

// The numeric value of a chip number: country x 10^12 + identifier.
double ChipValue(const IsoChip& chip);

// Country and identifier read from a 15-digit text: the numeric value of the
// first three characters and of the rest.
IsoChip ParseChipNumber(const std::string& text);

// Country and identifier packed in five bytes: the first byte carries the two
// low country bits on top and identifier bits 37..32 below, the rest bits
// 31..0 high byte first. `countryHigh` holds country bits 9..2.
IsoChip UnpackChip(int countryHigh, const std::array<std::uint8_t, 5>& low);

// The 10-character upper-case hexadecimal text of five bytes.
std::string HexChipText(const std::array<std::uint8_t, 5>& bytes);

// The value of a 10-character hexadecimal chip text, whose five bytes are
// read as UnpackChip with country bits 9..2 taken as 0.
double HexChipValue(const std::string& text);

// A whole number written with at least `width` digits, zero-filled.
std::string ZeroPadded(std::uint64_t value, int width);

// One 6-byte record r0..r5 of the scanned-chip download.
using ScanRecord = std::array<std::uint8_t, 6>;

struct DecodedChip {
  std::string text;
  double value = 0;
};

// A download record as the read session shows it: r5 = 0 three groups,
// r5 = 255 hexadecimal, otherwise the 15-digit form.
DecodedChip DecodeScanRecord(const ScanRecord& r);

}  // namespace vela
