// A whole read session with a simulated scanner whose reply to "SC" is the
// input followed by the six 255 bytes that end it: the records are decoded,
// stored and listed as in the field. The scanner answers every command, so
// the session must end without an error box: the session turns any
// exception into a "Software Error" box, which would hide a decoding fault.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "platform/file_app_folder.h"
#include "sessions/read_session.h"
#include "support/fake_session_view.h"
#include "support/fixed_date_time.h"
#include "support/simulated_scanner.h"
#include "support/temp_folder.h"

namespace {
// A reply this long no longer fits the reply buffer; the session then fails
// as it should, which is no finding.
constexpr std::size_t kLongestReply = 1000000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  if (size > kLongestReply) return 0;
  // The large shared state is kept from input to input; a read session
  // changes only its session part, which starts afresh.
  static AppState state;
  static test::TempFolder appFolder;
  static FileAppFolder folder(appFolder.path());
  state.session = SessionState{};

  test::SimulatedScanner sim;
  sim.device.setReply("SC", fuzz::InputBytes(data, size) + Bytes(6, '\xFF'));
  test::FakeSessionView view;
  view.answerYes = false;
  ScannerLink link(sim.port, sim.clock, view);
  test::FixedDateTime dateTime;
  ReadSession({state, link, sim.port, sim.clock, view, folder, dateTime}, test::SimulatedScanner::kPort);

  VELA_FUZZ_CHECK(view.errorBoxes.empty());
  // One list line at most per record.
  VELA_FUZZ_CHECK(view.keptChips.size() <= size / 6 + 1);
  return 0;
}
