/*
 * Turns a reply to "UP" back into the host's lost list: each 7-byte entry is decoded with
 * DecodeLostEntry, and its value and status go to the same position in LostList and LostStatus.
 */
#include "scanner_memory/lost_list_readback.h"

#include <algorithm>

#include "scanner_memory/lost_entry.h"
#include "scanner_memory/memory_layout.h"

namespace vela {

bool ReadLostListReply(const ExchangeState& reply, LostListState& lost) {
  constexpr std::int32_t kEntrySize = MemoryLayout::kLostEntrySize;
  // For example a ReplyCount of 22 gives (22 - 8) / 7 + 1 = 3 entries, and any count below 8 gives
  // none.
  const std::int32_t entries = reply.ReplyCount >= kEntrySize + 1 ? (reply.ReplyCount - 8) / kEntrySize + 1 : 0;
  if (static_cast<std::size_t>(entries) > lost.LostList.size()) return false;

  for (std::int32_t n = 0; n < entries; ++n) {
    const LostEntry entry = DecodeLostEntry(&reply.ReplyBuffer[static_cast<std::size_t>(n * kEntrySize)]);
    lost.LostList[static_cast<std::size_t>(n)] = entry.value;
    lost.LostStatus[static_cast<std::size_t>(n)] = entry.status;
  }
  std::fill(lost.LostList.begin() + entries, lost.LostList.end(), -1.0);
  std::fill(lost.LostStatus.begin() + entries, lost.LostStatus.end(), std::int16_t{0});
  lost.LostListCount = entries;
  return true;
}

}  // namespace vela
