#include <gtest/gtest.h>

#include "platform/file_app_folder.h"
#include "sessions/read_session.h"
#include "support/fake_session_view.h"
#include "support/fixed_date_time.h"
#include "support/simulated_scanner.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

using Identities = std::vector<std::pair<double, std::string>>;

// The About dialog learns the last scanner from the window, which the
// session tells as soon as it has read the serial number ("SN"), and again
// with the version ("VR"): a step that fails later leaves both as read.
TEST(LastScanner, SessionTellsTheWindowEachPartOfTheIdentityAsItIsRead) {
  const struct {
    std::string version;
    std::uint32_t serialNumber;
    int answered;  // commands answered before the scanner falls silent
    Identities told;
  } cases[] = {
      {"H1", 1, 100, {{1, "P7"}, {1, "H1"}}},
      {"W2", 16777215, 100, {{16777215, "P7"}, {16777215, "W2"}}},
      // "VY" fails: the version was read all the same.
      {"H2", 12345, 2, {{12345, "P7"}, {12345, "H2"}}},
      // "VR" fails: the new serial number with the version read last.
      {"H2", 12345, 1, {{12345, "P7"}}},
      {"H2", 12345, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version + ", silent after " + std::to_string(c.answered));
    sim::ScannerConfig config;
    config.version = c.version;
    config.serialNumber = c.serialNumber;
    test::SimulatedScanner sim(config);
    sim.device.stopAnsweringAfter(c.answered);
    test::FakeSessionView view;
    view.answerYes = false;
    ScannerLink link(sim.port, sim.clock, view);
    AppState state;
    state.session.ScannerVersion = "P7";  // the scanner served before
    test::TempFolder appFolder;
    FileAppFolder folder(appFolder.path());
    test::FixedDateTime dateTime;

    ReadSession({state, link, sim.port, sim.clock, view, folder, dateTime}, test::SimulatedScanner::kPort);

    EXPECT_EQ(view.identities, c.told);
  }
}

}  // namespace
}  // namespace vela
