// The reader of the getlost reply: a malformed reply is refused with the
// web service's error, and every number taken from it fits the scanner's
// lost-list entry exactly.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "scanner_memory/lost_entry.h"
#include "service/web_service_error.h"
#include "service/web_service_replies.h"
#include "state/app_state.h"

namespace vela {
namespace {

void CheckFitsALostEntry(double value) {
  VELA_FUZZ_CHECK(value >= 0 && value < 1024e12);
  VELA_FUZZ_CHECK(ChipValue(LostEntryChip(value)) == value);
}

}  // namespace
}  // namespace vela

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  const Bytes reply = fuzz::InputBytes(data, size);
  if (!LostReplyAccepted(1700000000, reply)) return 0;
  LostListChanges changes;
  try {
    changes = DecodeLostListChanges(reply);
  } catch (const WebServiceError&) {
    return 0;
  }
  VELA_FUZZ_CHECK(size % kLostRecordBytes == 0);
  VELA_FUZZ_CHECK(changes.AddedNumbers.size() + changes.RemovedNumbers.size() <= size / kLostRecordBytes);
  VELA_FUZZ_CHECK(changes.AddedNumbers.size() <= kLostListSlots && changes.RemovedNumbers.size() <= kLostListSlots);
  for (const AddedNumber& added : changes.AddedNumbers) CheckFitsALostEntry(added.value);
  for (double removed : changes.RemovedNumbers) CheckFitsALostEntry(removed);
  return 0;
}
