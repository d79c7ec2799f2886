// Exchanges through the serial adapter with vela-scanner-sim on a
// pseudo-terminal that answers at once, so that what is measured is the host
// and the pseudo-terminal, not the line: a command's round trip ("SN": 3
// bytes out, 3 back; 0.52 ms on the line), and a page write ("FP" + address +
// CR, 256 one-byte writes, the acknowledgement; 22.7 ms on the line).
#include <benchmark/benchmark.h>

#include "platform/qt/qt_serial_port.h"
#include "platform/steady_clock.h"
#include "scanner/scanner_link.h"
#include "support/recording_status.h"
#include "support/scanner_sim_process.h"

namespace vela {
namespace {

// The session port as the scanner link's thread sets it up, open on the
// simulator.
struct SimulatorLink {
  test::ScannerSimProcess sim{{}, true};
  PortDirectory directory;
  PortInputWait inputWait;
  QtSerialPort port{directory, &inputWait};
  SteadyClock clock{[this](std::chrono::microseconds limit) { inputWait.wait(limit); }};
  test::RecordingStatus status;
  ScannerLink link{port, clock, status};

  explicit SimulatorLink(benchmark::State& state) {
    directory.addExplicit(9, sim.link());
    port.setPortNumber(9);
    if (!port.open()) state.SkipWithError("cannot open the simulator's port");
  }
  ~SimulatorLink() { port.close(); }
};

void BM_CommandRoundTrip(benchmark::State& state) {
  SimulatorLink s(state);
  for (auto _ : state) {
    if (s.link.SendCommand("SN")) state.SkipWithError("no reply");
  }
}
BENCHMARK(BM_CommandRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PageWrite(benchmark::State& state) {
  SimulatorLink s(state);
  const Bytes page(256, '\x5A');
  std::uint32_t address = 0;
  for (auto _ : state) {
    s.link.WritePage(address, page);
    if (!s.link.exchange().ReplyComplete) state.SkipWithError("page not acknowledged");
    address = (address + 256) % 1048576;
  }
}
BENCHMARK(BM_PageWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vela
