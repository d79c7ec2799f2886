#pragma once

#include <cstdint>
#include <string>

namespace vela {

// The scanner's flash as the companion writes it. The last 64 KiB bank holds
// the scanned chips (0xA000..0xDFFF) and the organisation slots
// (0xE000..0xFFFF); everything below the scanned chips is the lost list, one
// 7-byte entry after another from address 0.
struct MemoryLayout {
  static constexpr std::uint32_t kBankSize = 65536;
  static constexpr std::uint32_t kSectorSize = 4096;  // the unit of "SE"
  static constexpr std::uint32_t kPageSize = 256;     // no "WR" crosses a page
  static constexpr std::uint32_t kLostEntrySize = 7;
  static constexpr std::uint32_t kScanAreaOffset = 0xA000;
  static constexpr std::uint32_t kOrganisationOffset = 0xE000;
  static constexpr std::uint32_t kOrganisationSlotSize = 32;
  static constexpr int kOrganisationSlotCount = 256;

  int bank = 31;  // ScanAreaBank: the high address byte of the last bank
  int lastSector = 511;

  std::uint32_t size() const { return static_cast<std::uint32_t>(bank + 1) * kBankSize; }
  // The lost list's sectors are 0 .. lastSector - 6.
  int lastListSector() const { return lastSector - 6; }
  std::uint32_t listRegionEnd() const { return static_cast<std::uint32_t>(lastListSector() + 1) * kSectorSize; }
  // Whole entries that fit in the lost-list region.
  std::int32_t listEntries() const { return static_cast<std::int32_t>(listRegionEnd() / kLostEntrySize); }
  std::uint32_t scanAreaStart() const { return static_cast<std::uint32_t>(bank) * kBankSize + kScanAreaOffset; }
  std::uint32_t organisationSlotAddress(int slot) const {
    return static_cast<std::uint32_t>(bank) * kBankSize + kOrganisationOffset +
           static_cast<std::uint32_t>(slot) * kOrganisationSlotSize;
  }
};

// Bank 7 ("H1"): 512 KiB, last sector 127; bank 31: 2 MiB, last sector 511.
MemoryLayout MemoryLayoutForBank(int scanAreaBank);
MemoryLayout MemoryLayoutForVersion(const std::string& scannerVersion);

// Where lost-list entry `position` lies.
inline std::uint32_t LostEntryAddress(std::int32_t position) {
  return static_cast<std::uint32_t>(position) * MemoryLayout::kLostEntrySize;
}
inline int SectorOf(std::uint32_t address) { return static_cast<int>(address / MemoryLayout::kSectorSize); }
// The sector holding the entry's first byte.
inline int SectorOfEntry(std::int32_t position) { return SectorOf(LostEntryAddress(position)); }
// The sector holding the entry's last byte: the next one for the entry that
// straddles a sector boundary (4096 is no multiple of 7).
inline int LastSectorOfEntry(std::int32_t position) {
  return SectorOf(LostEntryAddress(position) + MemoryLayout::kLostEntrySize - 1);
}
inline bool EntryStraddlesSectors(std::int32_t position) {
  return SectorOfEntry(position) != LastSectorOfEntry(position);
}

}  // namespace vela
