// One tick of the connection poll when nothing new is plugged in: the cost
// an idle companion pays every second.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "scanner/connection_poll.h"
#include "sim/scanner/simulated_ports.h"
#include "sim/virtual_clock.h"
#include "support/fake_settings.h"

namespace vela {
namespace {

struct IdleView : PollView {
  void showStatus(const std::string&) override {}
  void setScannerIcon(ScannerIcon, const std::string&) override {}
  void showWindow() override {}
  void reportPortPermission(const std::string&) override {}
};

struct NoServices : ScannerServices {
  void ReadSession(int) override {}
  void SyncSession(int) override {}
  double ServerTime() override { return 0; }
  bool WedgeTimerEnabled() override { return false; }
  void StopWedgeOutput() override {}
};

void BM_IdlePollTick(benchmark::State& state) {
  const int listedPorts = static_cast<int>(state.range(0));
  sim::VirtualClock clock;
  sim::SimulatedPorts ports([&] { return clock.now(); });
  std::vector<std::unique_ptr<sim::ScannerModel>> devices;
  for (int i = 0; i < listedPorts; ++i) {
    // Serial ports that are not scanners: identified once, then only asked for their status.
    devices.push_back(std::make_unique<sim::ScannerModel>());
    ports.plug(5 + i, *devices.back(), "Serial Port (/dev/ttyS" + std::to_string(i) + ")");
  }
  sim::SimulatedSerialPort probePort(ports);
  auto appState = std::make_unique<AppState>();
  test::FakeSettings settings;
  IdleView view;
  NoServices services;
  ConnectionPoll poll(*appState, probePort, clock, settings, view, services);
  poll.PollScanner();
  for (auto _ : state) poll.PollScanner();
}
BENCHMARK(BM_IdlePollTick)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vela
