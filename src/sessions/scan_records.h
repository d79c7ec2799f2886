#pragma once

#include <cstddef>
#include <functional>

#include "common/chip_number.h"
#include "scanner/exchange_state.h"

namespace vela {

// Visits the 6-byte records of an "SC" reply in order, numbered from 1:
// records start at 0, 6, 12, ... while the start is at most ReplyCount - 7,
// so the six closing 255 bytes are never taken as a record. At most 3100
// records are visited; more would not fit the download tables.
void ForEachScanRecord(const ExchangeState& reply, const std::function<void(std::size_t k, const ScanRecord&)>& visit);

// How many records the reply holds, also past the 3100th.
std::size_t ScanRecordCount(const ExchangeState& reply);

}  // namespace vela
