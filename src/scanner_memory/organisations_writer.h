#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "scanner/scanner_link.h"
#include "scanner_memory/memory_layout.h"

namespace vela {

// The 32 bytes of an organisation slot: the text (cut to 31 bytes), a 0, and
// 255s up to the slot's end.
Bytes OrganisationSlotBytes(const std::string& text);

// The text a slot's 32 bytes hold: up to the first 0, without 255s.
std::string OrganisationSlotText(const std::uint8_t* slotBytes);

// Brings the scanner's 256 organisation slots in line with the texts (slots
// 0..255 of `organisationSlots`): reads each slot with "RD" until one
// differs; then erases both organisation sectors, waits a second for the
// erase, and writes every slot from 0 up to the first empty text, five "WR"s
// a slot. An identical table costs 256 reads and writes nothing. Returns true
// at the first failed command.
bool WriteOrganisations(ScannerLink& link, Clock& clock, const MemoryLayout& layout,
                        const std::vector<std::string>& organisationSlots);

}  // namespace vela
