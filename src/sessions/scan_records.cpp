/*
 * Walks and counts the fixed 6-byte records of a scanner reply; the walk stops at the download
 * table size, the count does not.
 */
#include "sessions/scan_records.h"

#include <algorithm>
#include <cstdint>

#include "state/app_state.h"

namespace vela {

namespace {

constexpr std::int32_t kRecordSize = 6;

}  // namespace

void ForEachScanRecord(const ExchangeState& reply, const std::function<void(std::size_t k, const ScanRecord&)>& visit) {
  std::size_t k = 1;
  for (std::int32_t at = 0; at <= reply.ReplyCount - 7 && k < kDownloadSlots; at += kRecordSize, ++k) {
    ScanRecord record;
    std::copy_n(reply.ReplyBuffer.begin() + at, kRecordSize, record.begin());
    visit(k, record);
  }
}

std::size_t ScanRecordCount(const ExchangeState& reply) {
  if (reply.ReplyCount < 7) return 0;
  // A ReplyCount of 19 gives (19 - 7) / 6 + 1 = 3 records, at offsets 0, 6 and 12.
  return static_cast<std::size_t>((reply.ReplyCount - 7) / kRecordSize + 1);
}

}  // namespace vela
