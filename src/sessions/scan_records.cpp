#include "sessions/scan_records.h"

#include <algorithm>
#include <cstdint>

#include "state/app_state.h"

namespace vela {

void ForEachScanRecord(const ExchangeState& reply, const std::function<void(std::size_t k, const ScanRecord&)>& visit) {
  constexpr std::int32_t kRecordSize = 6;
  std::size_t k = 1;
  for (std::int32_t at = 0; at <= reply.ReplyCount - 7 && k < kDownloadSlots; at += kRecordSize, ++k) {
    ScanRecord record;
    std::copy_n(reply.ReplyBuffer.begin() + at, kRecordSize, record.begin());
    visit(k, record);
  }
}

}  // namespace vela
