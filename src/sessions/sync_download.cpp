/*
 * Decodes the sync session's scan records and stores their texts and values in the download
 * tables.
 */
#include "sessions/sync_download.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "sessions/scan_records.h"

namespace vela {
DecodedChip DecodeSyncScanRecord(const ScanRecord& r) {
  // The five low bytes go in from r4 down to r0.
  const std::array<std::uint8_t, 5> low{r[4], r[3], r[2], r[1], r[0]};
  const bool hexadecimal = r[5] == 0 || r[5] == 255;
  // An r5 of 255 unpacks as 0, so its value equals that of the same record with r5 of 0.
  const IsoChip chip = UnpackChip(r[5] == 255 ? 0 : r[5], low);
  return {hexadecimal ? HexChipText(low) : ChipNumberText(chip), ChipValue(chip)};
}

std::vector<std::string> StoreSyncDownload(const ExchangeState& reply, SessionState& session) {
  std::vector<std::string> texts;
  ForEachScanRecord(reply, [&](std::size_t k, const ScanRecord& record) {
    const DecodedChip chip = DecodeSyncScanRecord(record);
    session.DownloadedChips[k] = chip.text;
    session.DownloadedChipValues[k - 1] = chip.value;
    texts.push_back(chip.text);
  });
  return texts;
}

}  // namespace vela
