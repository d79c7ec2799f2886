// A whole read session with a simulated scanner whose reply to "SC" is the
// input followed by the six 255 bytes that end it: the records are decoded,
// stored and listed as in the field. The scanner answers every command, so
// the session must end without an error box but the one telling of records
// past the 3100 a download holds: the session turns any exception into a
// "Software Error" box, which would hide a decoding fault.
#include <cstddef>
#include <cstdint>

#include "common/chip_number.h"
#include "fuzz_check.h"
#include "sessions/read_session.h"
#include "support/fake_session_view.h"
#include "support/fixed_date_time.h"
#include "support/memory_app_folder.h"
#include "support/simulated_scanner.h"

namespace {
// A reply this long no longer fits the reply buffer; the session then fails
// as it should, which is no finding.
constexpr std::size_t kLongestReply = 1000000;

// The shared state with a lost chip and a loaded spreadsheet with labels, so
// that downloaded chips can be found in both.
struct StateWithListsToMatch {
  StateWithListsToMatch() {
    state.lost.LostList[0] = vela::HexChipValue("4102030406");
    state.lost.LostListCount = 0;
    state.sheet.SheetChipNumbers[0] = "964000123456789";
    state.sheet.SheetChipLabels[0] = "Bella";
    state.sheet.SheetChipNumbers[1] = "255*65535*65535";
    state.sheet.SheetChipLabels[1] = "Gelding 7";
  }
  vela::AppState state;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  if (size > kLongestReply) return 0;
  // The large shared state is kept from input to input; a read session
  // changes only its session part, which starts afresh.
  static StateWithListsToMatch shared;
  AppState& state = shared.state;
  // Each session adds its download to the day's scan journal: a folder of
  // its own keeps the journal from growing over the run.
  test::MemoryAppFolder folder;
  state.session = SessionState{};

  test::SimulatedScanner sim;
  sim.device.setReply("SC", fuzz::InputBytes(data, size) + Bytes(6, '\xFF'));
  test::FakeSessionView view;
  view.answerYes = false;
  ScannerLink link(sim.port, sim.clock, view);
  test::FixedDateTime dateTime;
  ReadSession({state, link, sim.port, sim.clock, view, folder, dateTime}, test::SimulatedScanner::kPort);

  constexpr std::size_t kRecordBytes = 6;
  constexpr std::size_t kListable = kDownloadSlots - 1;
  VELA_FUZZ_CHECK(view.errorBoxes.size() <= 1);
  for (const test::FakeSessionView::Box& box : view.errorBoxes) {
    VELA_FUZZ_CHECK(box.text.starts_with("The scanner sent ") && size > kListable * kRecordBytes);
  }
  // One list line at most per record.
  VELA_FUZZ_CHECK(view.keptChips.size() <= size / 6 + 1);
  return 0;
}
