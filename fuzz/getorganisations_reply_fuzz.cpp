// The reader of the getorganisations reply into the organisation slots that
// are written to the scanner: slot 0 is always the maker's, each pair of
// fields fills one slot, no slot text outgrows its place in the scanner.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "service/web_service_query.h"
#include "service/web_service_replies.h"
#include "state/app_state.h"

namespace vela {
namespace {
// Longer than any slot text, so no reply can produce it.
const std::string kUntouched(kOrganisationTextLimit + 1, '#');
}  // namespace
}  // namespace vela

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  const Bytes reply = fuzz::InputBytes(data, size);
  std::vector<std::string> slots(kOrganisationSlots, kUntouched);
  ApplyOrganisationReply(reply, slots);

  const std::string decoded = DecodeQueryValue(reply);
  const std::size_t fields = static_cast<std::size_t>(std::count(decoded.begin(), decoded.end(), '|')) + 1;
  const std::size_t filled = std::min(fields / 2, kOrganisationSlots - 1);
  VELA_FUZZ_CHECK(slots.size() == kOrganisationSlots);
  VELA_FUZZ_CHECK(slots[0] == kMakerContactText);
  for (std::size_t slot = 1; slot < slots.size(); ++slot) {
    if (slot <= filled) {
      VELA_FUZZ_CHECK(slots[slot].size() <= kOrganisationTextLimit);
    } else {
      VELA_FUZZ_CHECK(slots[slot] == kUntouched);
    }
  }
  return 0;
}
