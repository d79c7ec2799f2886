#include "scanner_memory/lost_entry.h"

#include <cmath>

#include "common/chip_number.h"
#include "scanner_memory/memory_layout.h"

namespace vela {
namespace {

constexpr std::uint8_t kErased = 0xFF;
constexpr std::uint64_t kCountryFactor = 1000000000000ULL;  // 10^12
// An entry holds a country below 1024 and an identifier of 38 bits.
constexpr int kCountryLimit = 1024;
constexpr std::uint64_t kIdentifierLimit = std::uint64_t{1} << 38;

// "WR" + address + exactly 7 data bytes.
bool SendWrite(ScannerLink& link, std::uint32_t address, const Bytes& data) {
  return link.SendCommand("WR" + AddressBytes(address) + data);
}

Bytes Slice(const LostEntryBytes& entry, std::size_t from, std::size_t to) {
  return Bytes(entry.begin() + static_cast<std::ptrdiff_t>(from), entry.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace

LostEntryBytes EncodeLostEntry(const IsoChip& chip, std::int16_t status) {
  const std::uint64_t id = chip.identifier;
  LostEntryBytes entry{static_cast<std::uint8_t>(chip.country / 4),
                       static_cast<std::uint8_t>((chip.country % 4) * 64 + ((id >> 32) & 0x3F)),
                       static_cast<std::uint8_t>(id >> 24),
                       static_cast<std::uint8_t>(id >> 16),
                       static_cast<std::uint8_t>(id >> 8),
                       static_cast<std::uint8_t>(id),
                       static_cast<std::uint8_t>(status)};
  // A first byte of 0 is kept for the empty entry only.
  const bool empty = chip.country == 0 && id == 0;
  if (entry[0] == 0 && !empty) entry[0] = kErased;
  return entry;
}

LostEntry DecodeLostEntry(const std::uint8_t* bytes) {
  const int countryHigh = bytes[0] == kErased ? 0 : bytes[0];
  const IsoChip chip = UnpackChip(countryHigh, {bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]});
  return LostEntry{ChipValue(chip), static_cast<std::int16_t>(bytes[6])};
}

IsoChip LostEntryChip(double value) {
  if (!(value >= 0 && value < kCountryLimit * static_cast<double>(kCountryFactor))) return IsoChip{};
  const auto whole = static_cast<std::uint64_t>(std::floor(value));
  const IsoChip chip{static_cast<int>(whole / kCountryFactor), whole % kCountryFactor};
  if (chip.identifier >= kIdentifierLimit) return IsoChip{};
  return chip;
}

bool WriteLostEntry(ScannerLink& link, std::int32_t position, const IsoChip& chip, std::int16_t status) {
  const LostEntryBytes entry = EncodeLostEntry(chip, status);
  const std::uint32_t address = LostEntryAddress(position);
  const std::size_t roomInPage = MemoryLayout::kPageSize - address % MemoryLayout::kPageSize;
  if (roomInPage >= entry.size()) return SendWrite(link, address, Slice(entry, 0, entry.size()));

  // The entry crosses a page: the head up to the page end and the tail from
  // the next page, each padded with 255s. Flash keeps its bytes where a 255
  // lands, so the head's padding, which wraps round to the start of its page,
  // changes nothing there.
  const std::size_t fill = entry.size() - roomInPage;
  const Bytes head = Slice(entry, 0, roomInPage) + Bytes(fill, static_cast<char>(kErased));
  if (SendWrite(link, address, head)) return true;
  const Bytes tail = Slice(entry, roomInPage, entry.size()) + Bytes(roomInPage, static_cast<char>(kErased));
  return SendWrite(link, address + static_cast<std::uint32_t>(roomInPage), tail);
}

}  // namespace vela
