#pragma once

#include <string>
#include <vector>

#include "common/chip_number.h"
#include "scanner/exchange_state.h"
#include "state/app_state.h"

namespace vela {

// A scanned-chip record as the sync session reads it: r5 from 1 to 254 gives
// the 15-digit text, r5 of 0 or 255 the 10-character hexadecimal text of
// r4..r0; there is no three-group text. The value is that of the 15-digit
// form with an r5 of 255 read as 0.
DecodedChip DecodeSyncScanRecord(const ScanRecord& record);

// Stores the records of an "SC" reply for the sync session: the k-th record
// (from 1) puts its text at DownloadedChips[k] and its value at
// DownloadedChipValues[k - 1]. Records beyond the 3100th are dropped. Returns
// the chip texts in download order.
std::vector<std::string> StoreSyncDownload(const ExchangeState& reply, SessionState& session);

}  // namespace vela
