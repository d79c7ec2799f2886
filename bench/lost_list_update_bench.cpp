// Host time of the lost-list update: a list of N numbers and a reply of N
// changes, against a scanner that acknowledges every command at once, so
// that only the host's own work is measured. The plain ten steps (the tests'
// yardstick, every search a linear scan) are measured beside it where they
// finish in reasonable time.
#include <benchmark/benchmark.h>

#include <utility>

#include "lost_list_scenario.h"
#include "platform/serial_port.h"
#include "scanner_memory/lost_list_update.h"
#include "scanner_memory/lost_list_update_reference.h"
#include "sim/virtual_clock.h"
#include "support/recording_status.h"

namespace vela {
namespace {

class AcknowledgingPort : public SerialPort {
 public:
  void setPortNumber(int number) override { number_ = number; }
  int portNumber() const override { return number_; }
  bool open() override { return true; }
  OpenFailure lastOpenFailure() const override { return OpenFailure::None; }
  void close() override {}
  bool isOpen() const override { return true; }
  bool write(const Bytes& bytes) override {
    if (!bytes.empty() && bytes.back() == '\r') {
      pending_ += 'Z';
      ++commands;
    }
    return true;
  }
  Bytes readAll() override { return std::exchange(pending_, {}); }
  std::size_t bytesWaiting() override { return pending_.size(); }
  std::string deviceName() override { return "USB Serial Port"; }
  PortStatus portStatus(int) override { return PortStatus::Free; }

  long commands = 0;

 private:
  int number_ = 0;
  Bytes pending_;
};

template <auto Update>
void BM_LostListUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bench::LostListScenario scenario(n);
  AcknowledgingPort port;
  sim::VirtualClock clock;
  test::RecordingStatus status;
  ScannerLink link(port, clock, status);
  const LostListWriter writer{link, status, MemoryLayoutForBank(31), false};
  LostListState lost;
  std::string failed;
  for (auto _ : state) {
    state.PauseTiming();
    lost.LostList = scenario.lost.LostList;
    lost.LostStatus = scenario.lost.LostStatus;
    lost.LostListCount = scenario.lost.LostListCount;
    LostListChanges changes = scenario.changes;
    port.commands = 0;
    state.ResumeTiming();
    if (Update(writer, std::move(changes), lost, failed)) state.SkipWithError(failed.c_str());
  }
  state.counters["commands"] = static_cast<double>(port.commands);
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK_TEMPLATE(BM_LostListUpdate, UpdateLostList)
    ->Name("LostListUpdate/indexed")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LostListUpdate, test::ReferenceUpdateLostList)
    ->Name("LostListUpdate/linear_scans")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vela
