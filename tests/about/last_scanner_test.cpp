#include <gtest/gtest.h>

#include "platform/file_app_folder.h"
#include "sessions/read_session.h"
#include "support/fake_session_view.h"
#include "support/fixed_date_time.h"
#include "support/simulated_scanner.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

// The About dialog learns the last scanner from the window, which the read
// session tells as soon as it has the scanner's serial number and version.
TEST(LastScanner, ReadSessionTellsTheWindowTheIdentifiedScanner) {
  const struct {
    std::string version;
    std::uint32_t serialNumber;
  } cases[] = {{"H1", 1}, {"W2", 16777215}, {"H2", 12345}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    sim::ScannerConfig config;
    config.version = c.version;
    config.serialNumber = c.serialNumber;
    test::SimulatedScanner sim(config);
    test::FakeSessionView view;
    view.answerYes = false;
    ScannerLink link(sim.port, sim.clock, view);
    AppState state;
    test::TempFolder appFolder;
    FileAppFolder folder(appFolder.path());
    test::FixedDateTime dateTime;

    ReadSession({state, link, sim.port, sim.clock, view, folder, dateTime}, test::SimulatedScanner::kPort);

    EXPECT_EQ(view.identities, (std::vector<std::pair<double, std::string>>{{c.serialNumber, c.version}}));
  }
}

}  // namespace
}  // namespace vela
