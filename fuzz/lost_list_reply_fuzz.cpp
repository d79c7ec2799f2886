// The read-back of the scanner's lost list from an "UP" reply. Whatever the
// scanner sent, the host list must be rebuilt within its bounds, and every
// entry read must be one the host can write back unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "scanner_memory/lost_entry.h"
#include "scanner_memory/lost_list_readback.h"
#include "state/app_state.h"

namespace vela {
namespace {
constexpr std::int32_t kUntouchedCount = -7;
constexpr std::int16_t kUntouchedStatus = 12345;
constexpr std::size_t kListPositions = 64;
constexpr std::size_t kEntrySize = LostEntryBytes{}.size();
}  // namespace
}  // namespace vela

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  if (size > ExchangeState::kReplyCapacity) return 0;
  // The reply buffer is kept from input to input. The host list is cut to
  // a few positions, so that replies with more entries than it holds are
  // within the fuzzer's reach.
  static ExchangeState reply;
  static LostListState lost = [] {
    LostListState small;
    small.LostList.resize(kListPositions);
    small.LostStatus.resize(kListPositions);
    return small;
  }();
  std::copy_n(data, size, reply.ReplyBuffer.begin());
  reply.ReplyCount = static_cast<std::int32_t>(size);
  lost.LostListCount = kUntouchedCount;
  std::fill(lost.LostStatus.begin(), lost.LostStatus.end(), kUntouchedStatus);

  if (!ReadLostListReply(reply, lost)) {
    // Too many entries for the host list: nothing changed.
    VELA_FUZZ_CHECK(lost.LostListCount == kUntouchedCount);
    VELA_FUZZ_CHECK(std::all_of(lost.LostStatus.begin(), lost.LostStatus.end(),
                                [](std::int16_t s) { return s == kUntouchedStatus; }));
    return 0;
  }
  const auto count = static_cast<std::size_t>(lost.LostListCount);
  VELA_FUZZ_CHECK(count <= kListPositions);
  // An entry is taken only while at least one byte of the reply follows it.
  VELA_FUZZ_CHECK(count == 0 || count * kEntrySize + 1 <= size);
  for (std::size_t n = 0; n < count; ++n) {
    const LostEntry read{lost.LostList[n], lost.LostStatus[n]};
    const LostEntryBytes written = EncodeLostEntry(LostEntryChip(read.value), read.status);
    VELA_FUZZ_CHECK(DecodeLostEntry(written.data()) == read);
  }
  for (std::size_t n = count; n < kListPositions; ++n) {
    VELA_FUZZ_CHECK(lost.LostList[n] == -1 && lost.LostStatus[n] == 0);
  }
  return 0;
}
