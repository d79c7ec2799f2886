/*
 * Converts ISO 11784 chip numbers between their 15-digit text, their numeric value, their packed
 * byte form and the records of the scanned-chip download. DecodeScanRecord is the entry point for
 * download records; it chooses among the other helpers by the record's top byte.
 */
#include "common/chip_number.h"

#include <charconv>
#include <cstdio>

#include "common/numeric_text.h"

namespace vela {

std::string ZeroPadded(std::uint64_t value, int width) {
  std::string digits = std::to_string(value);
  // Longer numbers are kept whole and are never cut to the width.
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string ChipNumberText(const IsoChip& chip) {
  return ZeroPadded(static_cast<std::uint64_t>(chip.country), 3) + ZeroPadded(chip.identifier, 12);
}

double ChipValue(const IsoChip& chip) {
  // An identifier below 2^38 is under 10^12, so the country and the identifier never overlap in
  // the sum.
  return static_cast<double>(chip.country) * 1e12 + static_cast<double>(chip.identifier);
}

IsoChip ParseChipNumber(const std::string& text) {
  const std::string country = text.substr(0, 3);
  const std::string rest = text.size() > 3 ? text.substr(3) : std::string();
  return IsoChip{static_cast<int>(NumericValue(country)), static_cast<std::uint64_t>(NumericValue(rest))};
}

IsoChip UnpackChip(int countryHigh, const std::array<std::uint8_t, 5>& low) {
  IsoChip chip;
  // For low[0] = 0xC5 and countryHigh 2, the country is 2 x 4 + 3 = 11 and identifier bits 37..32
  // are 5.
  chip.country = countryHigh * 4 + low[0] / 64;
  chip.identifier = (static_cast<std::uint64_t>(low[0] % 64) << 32) | (static_cast<std::uint64_t>(low[1]) << 24) |
                    (static_cast<std::uint64_t>(low[2]) << 16) | (static_cast<std::uint64_t>(low[3]) << 8) |
                    static_cast<std::uint64_t>(low[4]);
  return chip;
}

std::string HexChipText(const std::array<std::uint8_t, 5>& bytes) {
  std::string text;
  char two[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    text += two;
  }
  return text;
}

double HexChipValue(const std::string& text) {
  std::array<std::uint8_t, 5> bytes{};
  // Pairs missing from a short text, or pairs that are not hexadecimal, leave their byte 0.
  for (std::size_t i = 0; i < bytes.size() && 2 * i + 1 < text.size(); ++i) {
    unsigned value = 0;
    std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, value, 16);
    bytes[i] = static_cast<std::uint8_t>(value);
  }
  return ChipValue(UnpackChip(0, bytes));
}

DecodedChip DecodeScanRecord(const ScanRecord& r) {
  // The record carries its low byte first, so r4 becomes the byte that holds the low country bits.
  const std::array<std::uint8_t, 5> low{r[4], r[3], r[2], r[1], r[0]};
  if (r[5] == 0) {
    const auto group = [](int high, int lowByte) {
      return ZeroPadded(static_cast<std::uint64_t>(high * 256 + lowByte), 3);
    };
    return {group(r[5], r[4]) + "*" + group(r[3], r[2]) + "*" + group(r[1], r[0]), 0};
  }
  if (r[5] == 255) return {HexChipText(low), ChipValue(UnpackChip(0, low))};
  const IsoChip chip = UnpackChip(r[5], low);
  return {ChipNumberText(chip), ChipValue(chip)};
}

}  // namespace vela
