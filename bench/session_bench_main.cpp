// vela-session-bench: whole scanner sessions through the real serial adapter
// against vela-scanner-sim --paced on a pseudo-terminal, each measured
// against the serial line's own limit: the time the line needs for the bytes
// that crossed it (10 bits a byte at 115200 baud) plus the waits the sessions
// prescribe. What the host spends beyond that is overhead.
#include <time.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "counting_port.h"
#include "lost_list_scenario.h"
#include "platform/date_time_local.h"
#include "platform/file_app_folder.h"
#include "platform/qt/port_directory.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/steady_clock.h"
#include "scanner/scanner_link.h"
#include "sessions/lost_list_update.h"
#include "sessions/memory_layout.h"
#include "sessions/read_session.h"
#include "support/fake_session_view.h"
#include "support/scanner_sim_process.h"

namespace vela::bench {
namespace {

constexpr int kPort = 7;
constexpr double kSecondsPerByte = 10.0 / 115200.0;
// Waits every read session makes: after the first erase, before "LP".
constexpr double kReadSessionWaits = 0.5 + 2.0;
constexpr double kResetWaits = 31.0;
constexpr double kProgrammingWaits = 61.0;

// One session against a fresh simulated scanner and fresh program state.
struct Bench {
  explicit Bench(const QString& link, const std::string& dataDir) : folder(dataDir) {
    directory.addExplicit(kPort, link);
  }

  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  // The ports and clock as the scanner link's thread sets them up.
  PortDirectory directory;
  PortInputWait inputWait;
  QtSerialPort serialPort{directory, &inputWait};
  CountingPort port{serialPort};
  SteadyClock clock{[this](std::chrono::microseconds limit) { inputWait.wait(limit); }};
  test::FakeSessionView view;
  ScannerLink link{port, clock, view};
  FileAppFolder folder;
  LocalDateTimeSource dateTime;
  SessionContext context{*state, link, port, clock, view, folder, dateTime};
};

struct Scenario {
  std::string name;
  QStringList simOptions;
  double prescribedWaits;
  std::function<void(Bench&)> prepare;
  std::function<std::string(Bench&)> run;  // "" when the session went as it should
};

std::string ReadSessionOutcome(Bench& b, std::size_t chips) {
  if (!b.view.errorBoxes.empty()) return "error box: " + b.view.errorBoxes.front().text;
  if (b.view.listLines.size() != chips) return std::to_string(b.view.listLines.size()) + " chips listed";
  return "";
}

Scenario ReadSessionScenario(std::size_t chips) {
  return {"read session, " + std::to_string(chips) + " chips",
          {"--scans", QString::number(chips)},
          kReadSessionWaits,
          [](Bench&) {},
          [chips](Bench& b) {
            ReadSession(b.context, kPort);
            return ReadSessionOutcome(b, chips);
          }};
}

Scenario ResetScenario() {
  return {"reset (read session with a memory reset)",
          {},
          kReadSessionWaits + kResetWaits,
          [](Bench& b) { b.state->flags.ResetPending = true; },
          [](Bench& b) {
            ReadSession(b.context, kPort);
            return ReadSessionOutcome(b, 0);
          }};
}

// Both tables as full as they can be, as a sheet of 100,001 rows makes them.
Scenario ProgrammingScenario() {
  return {"programming, full chip and label tables",
          {},
          kReadSessionWaits + kProgrammingWaits,
          [](Bench& b) {
            SheetState& sheet = b.state->sheet;
            for (std::size_t i = 0; i < sheet.ChipImage.size(); ++i) sheet.ChipImage[i] = static_cast<std::uint8_t>(i);
            for (std::size_t i = 0; i < sheet.LabelImage.size(); ++i)
              sheet.LabelImage[i] = static_cast<std::uint8_t>(i * 7);
            sheet.ChipImageLast = static_cast<std::int32_t>(sheet.ChipImage.size() - 1);
            sheet.LabelImageLast = static_cast<std::int32_t>(sheet.LabelImage.size() - 1);
            b.state->flags.ProgramPending = true;
          },
          [](Bench& b) {
            ReadSession(b.context, kPort);
            return ReadSessionOutcome(b, 0);
          }};
}

Scenario LostListUpdateScenario(int changes) {
  auto scenario = std::make_shared<LostListScenario>(changes);
  return {"lost-list update, " + std::to_string(changes) + " changes",
          {},
          0.0,
          [scenario](Bench& b) {
            b.state->lost.LostList = scenario->lost.LostList;
            b.state->lost.LostStatus = scenario->lost.LostStatus;
            b.state->lost.LostListCount = scenario->lost.LostListCount;
          },
          [scenario](Bench& b) -> std::string {
            b.port.setPortNumber(kPort);
            if (!b.port.open()) return "cannot open the port";
            const LostListWriter writer{b.link, b.view, MemoryLayoutForBank(31), false};
            std::string failed;
            const bool failure = UpdateLostList(writer, scenario->changes, b.state->lost, failed);
            b.port.close();
            return failure ? "failed at " + failed : "";
          }};
}

struct Result {
  std::string name;
  std::size_t bytes;
  double limit;
  double measured;
  double hostCpu;
  std::string outcome;
  double overheadPercent() const { return (measured - limit) / limit * 100.0; }
};

// The processor time this program has used, all threads.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Result Measure(const Scenario& scenario) {
  test::ScannerSimProcess sim(QStringList{"--paced"} + scenario.simOptions, true);
  if (!sim.linked()) return {scenario.name, 0, 0, 0, 0, "vela-scanner-sim did not start"};
  QTemporaryDir dataDir;
  Bench bench(sim.link(), dataDir.path().toStdString());
  scenario.prepare(bench);
  const double cpuStart = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const std::string outcome = scenario.run(bench);
  const double measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::size_t bytes = bench.port.written + bench.port.read;
  return {scenario.name,
          bytes,
          bytes * kSecondsPerByte + scenario.prescribedWaits,
          measured,
          ProcessCpuSeconds() - cpuStart,
          outcome};
}

// Peak resident memory of this process, in KiB.
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

std::vector<Scenario> AllScenarios() {
  return {ReadSessionScenario(0),       ReadSessionScenario(100),       ReadSessionScenario(3100), ResetScenario(),
          LostListUpdateScenario(1000), LostListUpdateScenario(100000), ProgrammingScenario()};
}

}  // namespace
}  // namespace vela::bench

int main(int argc, char** argv) {
  using namespace vela::bench;
  QCoreApplication app(argc, argv);
  const std::string only = argc == 3 && std::string(argv[1]) == "--only" ? argv[2] : "";

  std::printf("| Scenario | Bytes on the line | Limit (s) | Measured (s) | Overhead %% | Host CPU (s) |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  int failures = 0;
  for (const Scenario& scenario : AllScenarios()) {
    if (!only.empty() && scenario.name.find(only) == std::string::npos) continue;
    const Result r = Measure(scenario);
    std::printf("| %s | %zu | %.3f | %.3f | %.2f | %.3f |\n", r.name.c_str(), r.bytes, r.limit, r.measured,
                r.overheadPercent(), r.hostCpu);
    if (!r.outcome.empty()) {
      std::fprintf(stderr, "%s: %s\n", r.name.c_str(), r.outcome.c_str());
      ++failures;
    }
    std::fflush(stdout);
  }
  std::printf("\nPeak resident memory of this driver: %ld KiB\n", PeakResidentKiB());
  return failures == 0 ? 0 : 1;
}
