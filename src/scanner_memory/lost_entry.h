#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/chip_number.h"
#include "scanner/scanner_link.h"

namespace vela {

// One lost-list entry as the scanner stores it: country bits 9..2; country
// bits 1..0 over identifier bits 37..32; identifier bits 31..0 high byte
// first; the status byte. Country bits 9..2 of 0 are stored as 255, except in
// the empty entry (chip number "000000000000000", which clears a position):
// all zeros but for its status.
using LostEntryBytes = std::array<std::uint8_t, 7>;

struct LostEntry {
  double value = 0;  // country x 10^12 + identifier
  std::int16_t status = 0;

  bool operator==(const LostEntry&) const = default;
};

LostEntryBytes EncodeLostEntry(const IsoChip& chip, std::int16_t status);
// A first byte of 255 reads as country bits 9..2 of 0.
LostEntry DecodeLostEntry(const std::uint8_t* bytes);

// The chip of a lost-list value; a value that holds no number an entry can
// hold gives the empty entry: negative (never written), and from a damaged
// cache file also NaN, infinite, a country past 1023 or an identifier past
// 38 bits, which would otherwise be written as some other chip.
IsoChip LostEntryChip(double value);

// Writes the entry at `position` with "WR" commands of 7 data bytes each: one
// when the entry lies inside a 256-byte page, otherwise its head up to the
// page end and its tail from the next page, each padded with 255 bytes (which
// leave flash as it is). Returns true when a command failed; the tail is not
// sent once the head has failed.
bool WriteLostEntry(ScannerLink& link, std::int32_t position, const IsoChip& chip, std::int16_t status);

}  // namespace vela
