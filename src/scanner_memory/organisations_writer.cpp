/*
 * Keeps the scanner's organisation slots in line with a table of texts. WriteOrganisations
 * compares first, and only on a difference erases the organisation sectors and writes slot after
 * slot. OrganisationSlotBytes and OrganisationSlotText are the two directions of one 32-byte slot
 * format.
 */
#include "scanner_memory/organisations_writer.h"

namespace vela {
namespace {

constexpr std::uint8_t kErased = 0xFF;
constexpr std::size_t kSlotSize = MemoryLayout::kOrganisationSlotSize;
constexpr std::size_t kWriteSize = 7;  // data bytes of one "WR"
constexpr int kEraseSettleMs = 1000;

// Positions past the end of the vector read as empty text, so a short table compares and writes
// like one padded with empty texts.
const std::string& SlotText(const std::vector<std::string>& slots, int slot) {
  static const std::string kEmpty;
  return static_cast<std::size_t>(slot) < slots.size() ? slots[static_cast<std::size_t>(slot)] : kEmpty;
}

enum class Comparison { kSame, kDiffers, kReadFailed };

// Reads the slots one by one until one does not hold its text.
Comparison CompareSlots(ScannerLink& link, const MemoryLayout& layout, const std::vector<std::string>& slots) {
  for (int slot = 0; slot < MemoryLayout::kOrganisationSlotCount; ++slot) {
    if (link.SendCommand("RD" + AddressBytes(layout.organisationSlotAddress(slot)))) return Comparison::kReadFailed;
    if (OrganisationSlotText(link.exchange().ReplyBuffer.data()) != SlotText(slots, slot)) return Comparison::kDiffers;
  }
  return Comparison::kSame;
}

bool EraseOrganisationSectors(ScannerLink& link, const MemoryLayout& layout) {
  // The loop runs from the slot 0 address, 0xE000 into the last bank, to the memory's end. That is
  // 8192 bytes, so two 4096-byte sectors.
  for (std::uint32_t address = layout.organisationSlotAddress(0); address < layout.size();
       address += MemoryLayout::kSectorSize) {
    if (link.SendCommand("SE" + AddressBytes(address))) return true;
  }
  return false;
}

// Five "WR"s at +0, +7, +14, +21 and +28; the last carries the slot's final
// four bytes and three 255s, which leave the next slot's flash as it is.
bool WriteSlot(ScannerLink& link, std::uint32_t address, const std::string& text) {
  const Bytes data =
      OrganisationSlotBytes(text) + Bytes(kWriteSize - kSlotSize % kWriteSize, static_cast<char>(kErased));
  for (std::size_t at = 0; at < kSlotSize; at += kWriteSize) {
    const auto offset = static_cast<std::uint32_t>(at);
    if (link.SendCommand("WR" + AddressBytes(address + offset) + data.substr(at, kWriteSize))) return true;
  }
  return false;
}

}  // namespace

Bytes OrganisationSlotBytes(const std::string& text) {
  Bytes bytes = text.substr(0, kSlotSize - 1);
  bytes.push_back('\0');
  bytes.resize(kSlotSize, static_cast<char>(kErased));
  return bytes;
}

std::string OrganisationSlotText(const std::uint8_t* slotBytes) {
  std::string text;
  // The loop stops at the first 0 byte but skips 255s, so an erased slot of all 255s reads as
  // empty text.
  for (std::size_t i = 0; i < kSlotSize && slotBytes[i] >= 1; ++i) {
    if (slotBytes[i] != kErased) text.push_back(static_cast<char>(slotBytes[i]));
  }
  return text;
}

bool WriteOrganisations(ScannerLink& link, Clock& clock, const MemoryLayout& layout,
                        const std::vector<std::string>& organisationSlots) {
  const Comparison comparison = CompareSlots(link, layout, organisationSlots);
  // An identical table counts as success with nothing written; a failed read counts as failure.
  if (comparison != Comparison::kDiffers) return comparison == Comparison::kReadFailed;

  if (EraseOrganisationSectors(link, layout)) return true;
  clock.pauseMs(kEraseSettleMs);
  // Slots after the first empty text are left erased, and an erased slot reads back as empty text.
  for (int slot = 0; slot < MemoryLayout::kOrganisationSlotCount && !SlotText(organisationSlots, slot).empty();
       ++slot) {
    if (WriteSlot(link, layout.organisationSlotAddress(slot), SlotText(organisationSlots, slot))) return true;
  }
  return false;
}

}  // namespace vela
