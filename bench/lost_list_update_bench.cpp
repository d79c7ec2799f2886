// Host time of the lost-list update: a list of N numbers and a reply of N
// changes, against a scanner that acknowledges every command at once, so
// that only the host's own work is measured. The plain ten steps (the tests'
// yardstick, every search a linear scan) are measured beside it where they
// finish in reasonable time.
#include <benchmark/benchmark.h>

#include <utility>

#include "platform/serial_port.h"
#include "sessions/lost_list_update.h"
#include "sessions/lost_list_update_reference.h"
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

double Listed(int p) { return 964000000000000.0 + 7919.0 * p; }
double Fresh(int n) { return 985000000000000.0 + 104729.0 * n; }

// N listed numbers; N changes: removals of 60% of the list, spread so that
// every sector ends up more than half holes, and additions that refill those
// holes, with a few numbers both added and removed and a few already listed.
struct Scenario {
  LostListState lost;
  LostListChanges changes;

  explicit Scenario(int n) {
    for (int p = 0; p < n; ++p) {
      lost.LostList[static_cast<std::size_t>(p)] = Listed(p);
      lost.LostStatus[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(p % 256);
    }
    std::fill(lost.LostList.begin() + n, lost.LostList.end(), -1.0);
    lost.LostListCount = n;
    for (int p = 0; static_cast<int>(changes.RemovedNumbers.size()) < n * 6 / 10; ++p) {
      if (p % 5 < 3) changes.RemovedNumbers.push_back(Listed(p));
    }
    for (int a = 0; static_cast<int>(changes.AddedNumbers.size()) < n - n * 6 / 10; ++a) {
      const double value = a % 100 == 1 ? Listed(a / 5 * 5 + 4) : a % 100 == 2 ? Listed(a / 5 * 5) : Fresh(a);
      changes.AddedNumbers.push_back({value, 1});
    }
  }
};

template <auto Update>
void BM_LostListUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Scenario scenario(n);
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
