// One page write ("FP" + address + CR, then 256 one-byte writes, then the
// acknowledgement) through the serial adapter to vela-scanner-sim on a
// pseudo-terminal that answers at once: the host's own cost of a page, to
// hold against the 22.7 ms the line needs for it.
#include <benchmark/benchmark.h>

#include "platform/qt/qt_serial_port.h"
#include "platform/steady_clock.h"
#include "scanner/scanner_link.h"
#include "support/recording_status.h"
#include "support/scanner_sim_process.h"

namespace vela {
namespace {

void BM_PageWrite(benchmark::State& state) {
  test::ScannerSimProcess sim({}, true);
  PortDirectory directory;
  directory.addExplicit(9, sim.link());
  PortInputWait inputWait;
  QtSerialPort port(directory, &inputWait);
  port.setPortNumber(9);
  if (!port.open()) state.SkipWithError("cannot open the simulator's port");
  SteadyClock clock([&inputWait](std::chrono::microseconds limit) { inputWait.wait(limit); });
  test::RecordingStatus status;
  ScannerLink link(port, clock, status);
  const Bytes page(256, '\x5A');
  std::uint32_t address = 0;
  for (auto _ : state) {
    link.WritePage(address, page);
    if (!link.exchange().ReplyComplete) state.SkipWithError("page not acknowledged");
    address = (address + 256) % 1048576;
  }
  port.close();
}
BENCHMARK(BM_PageWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vela
