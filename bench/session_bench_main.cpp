// vela-session-bench: whole scanner sessions through the real serial adapter
// against vela-scanner-sim --paced on a pseudo-terminal, each measured
// against the serial line's own limit: the time the line needs for the bytes
// that crossed it (10 bits a byte at 115200 baud) plus the waits the sessions
// prescribe. What the host spends beyond that is overhead.
#include <time.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cache_file_bench.h"
#include "counting_port.h"
#include "lost_list_scenario.h"
#include "null_host.h"
#include "peak_resident.h"
#include "platform/date_time_local.h"
#include "platform/file_app_folder.h"
#include "platform/qt/curl_http_client.h"
#include "platform/qt/port_directory.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/steady_clock.h"
#include "scanner/scanner_link.h"
#include "scanner_memory/cache_file.h"
#include "scanner_memory/lost_list_update.h"
#include "scanner_memory/memory_layout.h"
#include "service/web_service.h"
#include "sessions/read_session.h"
#include "sessions/sync_session.h"
#include "sim/service/service_stand_in.h"
#include "state/app_state.h"
#include "support/fake_session_view.h"
#include "support/scanner_sim_process.h"
#include "timed_services.h"

namespace vela::bench {
namespace {

constexpr int kPort = 7;
constexpr double kSecondsPerByte = 10.0 / 115200.0;
// Waits every read session makes: after the first erase, before "LP".
constexpr double kReadSessionWaits = 0.5 + 2.0;
constexpr double kResetWaits = 31.0;
constexpr double kProgrammingWaits = 61.0;
// The sync session's only wait: before "LP".
constexpr double kSyncWaits = 2.0;
// The null host's exchanges before and after each scenario (about 0.4 s each).
constexpr std::size_t kNullExchanges = 1000;

// The web service stand-in on 127.0.0.1 and the program's own HTTP client.
struct OnlineService {
  OnlineService() { standIn.listen(); }
  sim::ServiceStandIn standIn;
  CurlHttpClient network;
  TimedHttpClient http{network};
};

// One session against a fresh simulated scanner and fresh program state.
struct Bench {
  explicit Bench(const QString& link, const std::string& dataDir) : disk(dataDir) {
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
  FileAppFolder disk;
  TimedAppFolder folder{disk};
  LocalDateTimeSource dateTime;
  SessionContext context{*state, link, port, clock, view, folder, dateTime};
  std::unique_ptr<OnlineService> online;  // for the sync session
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

// A scanner with `entries` on its lost list and no cache of it on the host:
// the session rebuilds the cache from the scanner's list ("UP", 7 bytes an
// entry). The service has no changes for it, so nothing more is written to
// the list.
Scenario SyncScenario(std::size_t entries) {
  return {"sync session, UP of " + std::to_string(entries) + " entries",
          {"--lost", QString::number(entries)},
          kSyncWaits,
          [](Bench& b) {
            b.online = std::make_unique<OnlineService>();
            b.state->ServerBaseUrl = b.online->standIn.baseUrl();
          },
          [entries](Bench& b) -> std::string {
            WebService service(b.online->http, *b.state);
            SyncSession(b.context, service, kPort);
            if (!b.view.errorBoxes.empty()) return "error box: " + b.view.errorBoxes.front().text;
            if (b.state->lost.LostListCount != static_cast<std::int32_t>(entries))
              return std::to_string(b.state->lost.LostListCount) + " entries read back";
            if (!b.folder.exists(CacheFileName(b.state->session.SerialNumber))) return "no cache file";
            return "";
          }};
}

struct Result {
  std::string name;
  std::size_t bytes = 0;
  std::size_t roundTrips = 0;
  double limit = 0;
  double measured = 0;
  double hostCpu = 0;
  double nullRoundTrip = 0;  // seconds the rig adds to a round trip, as the null host measured it
  CallTime requests;         // the session's web service requests
  CallTime files;            // its file reads and writes
  std::string outcome;

  double rigTransit() const { return static_cast<double>(roundTrips) * nullRoundTrip; }
  double wallOverheadPercent() const { return (measured - limit) / limit * 100.0; }
  double hostOverheadPercent() const { return (measured - limit - rigTransit()) / limit * 100.0; }
};

// The processor time this program has used, all threads.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A file name for the scenario's timing logs.
std::string FileNameOf(const std::string& name) {
  std::string file;
  for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
  return file;
}

void SaveHostTiming(const std::vector<CountingPort::Event>& events, const std::string& path) {
  std::ofstream out(path);
  out.precision(9);
  for (const CountingPort::Event& e : events) out << e.what << ' ' << std::fixed << e.time << ' ' << e.bytes << '\n';
}

// The null host's figure on a fresh paced simulator; 0 when it could not be
// measured.
double RigTransit() {
  test::ScannerSimProcess sim({"--paced"}, true);
  return sim.linked() ? NullHostRoundTrip(sim.link().toStdString(), kNullExchanges).value_or(0) : 0;
}

// With `timingDir` set, the simulator and the driver log when each command
// crossed the pseudo-terminal: sim-NAME.txt and host-NAME.txt there.
Result Measure(const Scenario& scenario, const std::string& timingDir) {
  QStringList simOptions = QStringList{"--paced"} + scenario.simOptions;
  const std::string logName = FileNameOf(scenario.name) + ".txt";
  if (!timingDir.empty()) simOptions << "--timing" << QString::fromStdString(timingDir + "/sim-" + logName);
  Result r;
  r.name = scenario.name;
  test::ScannerSimProcess sim(simOptions, true);
  if (!sim.linked()) {
    r.outcome = "vela-scanner-sim did not start";
    return r;
  }
  QTemporaryDir dataDir;
  Bench bench(sim.link(), dataDir.path().toStdString());
  bench.port.timing = !timingDir.empty();
  scenario.prepare(bench);
  const double transitBefore = RigTransit();
  const double cpuStart = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  r.outcome = scenario.run(bench);
  r.measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.hostCpu = ProcessCpuSeconds() - cpuStart;
  const double transitAfter = RigTransit();
  r.nullRoundTrip = (transitBefore + transitAfter) / 2;
  if (r.outcome.empty() && (transitBefore == 0 || transitAfter == 0))
    r.outcome = "the null host could not measure the rig";
  r.bytes = bench.port.written + bench.port.read;
  r.roundTrips = bench.port.roundTrips;
  r.files = bench.folder.files;
  if (bench.online) r.requests = bench.online->http.requests;
  r.limit = static_cast<double>(r.bytes) * kSecondsPerByte + scenario.prescribedWaits;
  if (!timingDir.empty()) SaveHostTiming(bench.port.events, timingDir + "/host-" + logName);
  return r;
}

// The cache file rows: the program's write and read, with dd's as the limit.
std::vector<Result> CacheFileRows(const CacheFileFigures& f) {
  const std::string size = " (" + std::to_string(f.bytes) + " bytes, limit: dd)";
  const auto row = [&](const std::string& name, double limit, double measured, double cpu) {
    Result r;
    r.name = name + size;
    r.bytes = f.bytes;
    r.limit = limit;
    r.measured = measured;
    r.hostCpu = cpu;
    r.outcome = f.failure;
    return r;
  };
  return {row("cache file write", f.ddWriteSeconds, f.writeSeconds, f.writeCpuSeconds),
          row("cache file read", f.ddReadSeconds, f.readSeconds, f.readCpuSeconds)};
}

std::vector<Scenario> AllScenarios() {
  return {ReadSessionScenario(0), ReadSessionScenario(100),     ReadSessionScenario(3100),
          ResetScenario(),        LostListUpdateScenario(1000), LostListUpdateScenario(100000),
          ProgrammingScenario(),  SyncScenario(1000),           SyncScenario(kLostListSlots)};
}

// The scenarios whose every command waits for its reply, behind the
// simulator's USB serial adapter with its latency timer at `latencyMs`.
std::vector<Scenario> AdapterScenarios(int latencyMs) {
  std::vector<Scenario> scenarios = {ReadSessionScenario(3100), LostListUpdateScenario(1000), ProgrammingScenario(),
                                     SyncScenario(kLostListSlots)};
  for (Scenario& scenario : scenarios) {
    scenario.name += ", adapter " + std::to_string(latencyMs) + " ms";
    scenario.simOptions << "--adapter-latency" << QString::number(latencyMs);
  }
  return scenarios;
}

void PrintRow(const Result& r) {
  std::printf("| %s | %zu | %zu | %.3f | %.3f | %.2f | %.1f | %.3f | %.2f | %.3f |\n", r.name.c_str(), r.bytes,
              r.roundTrips, r.limit, r.measured, r.wallOverheadPercent(), r.nullRoundTrip * 1e6, r.rigTransit(),
              r.hostOverheadPercent(), r.hostCpu);
  std::fflush(stdout);
}

// A row of the adapter table: the goal allows 5% over the line's limit and
// a millisecond a round trip for the adapter's timer.
void PrintAdapterRow(const Result& r, int latencyMs) {
  const double goal = r.limit * 1.05 + static_cast<double>(r.roundTrips) * 1e-3;
  std::printf("| %s | %d | %zu | %zu | %.3f | %.3f | %.3f | %.3f | %s |\n", r.name.c_str(), latencyMs, r.bytes,
              r.roundTrips, r.limit, r.measured, r.measured / r.limit, goal, r.measured <= goal ? "yes" : "no");
  std::fflush(stdout);
}

// The adapter table: each scenario at each latency.
std::vector<Result> MeasureBehindAdapters(const std::vector<int>& latencies,
                                          const std::function<bool(const std::string&)>& wanted,
                                          const std::string& timingDir) {
  std::printf(
      "| Scenario | Adapter latency (ms) | Bytes on the line | Round trips | Limit (s) | Measured (s) | Measured / "
      "limit | Goal: limit × 1.05 + 1 ms a round trip (s) | Within the goal |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---|\n");
  std::vector<Result> results;
  for (const int latency : latencies) {
    for (const Scenario& scenario : AdapterScenarios(latency)) {
      if (!wanted(scenario.name)) continue;
      results.push_back(Measure(scenario, timingDir));
      PrintAdapterRow(results.back(), latency);
    }
  }
  return results;
}

// Names every scenario that did not go as it should; the exit status.
int ReportFailures(const std::vector<Result>& results) {
  int failures = 0;
  for (const Result& r : results) {
    if (r.outcome.empty()) continue;
    std::fprintf(stderr, "%s: %s\n", r.name.c_str(), r.outcome.c_str());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace vela::bench

int main(int argc, char** argv) {
  using namespace vela::bench;
  QCoreApplication app(argc, argv);
  // --only TEXT (repeatable): the scenarios whose names hold one of the TEXTs;
  // "cache file" for the cache file rows.
  std::vector<std::string> only;
  std::string timingDir;  // --timing DIR: per-command timing logs there
  // --adapter-latency MS (repeatable): instead of the table above, the
  // adapter table at each latency.
  std::vector<int> adapterLatencies;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--only")
      only.push_back(argv[i + 1]);
    else if (option == "--timing")
      timingDir = argv[i + 1];
    else if (option == "--adapter-latency")
      adapterLatencies.push_back(std::atoi(argv[i + 1]));
  }
  const auto wanted = [&only](const std::string& name) {
    return only.empty() || std::any_of(only.begin(), only.end(), [&name](const std::string& text) {
             return name.find(text) != std::string::npos;
           });
  };

  if (!adapterLatencies.empty()) return ReportFailures(MeasureBehindAdapters(adapterLatencies, wanted, timingDir));

  std::printf(
      "| Scenario | Bytes on the line | Round trips | Limit (s) | Measured (s) | Wall overhead %% | Rig per round "
      "trip (µs) | Rig transit (s) | Host overhead %% | Host CPU (s) |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  std::vector<Result> results;
  for (const Scenario& scenario : AllScenarios()) {
    if (!wanted(scenario.name)) continue;
    results.push_back(Measure(scenario, timingDir));
    PrintRow(results.back());
  }
  std::optional<CacheFileFigures> cacheFile;
  if (wanted("cache file")) {
    QTemporaryDir folder;
    cacheFile = MeasureCacheFile(folder.path().toStdString(), 11);
    for (const Result& r : CacheFileRows(*cacheFile)) {
      results.push_back(r);
      PrintRow(r);
    }
  }
  std::printf("\n");
  if (cacheFile)
    std::printf(
        "cache file: written in %.2f ms against dd's %.2f ms (%.2f ms of it truncating its previous copy), "
        "read in %.2f ms against dd's %.2f ms\n",
        cacheFile->writeSeconds * 1e3, cacheFile->ddWriteSeconds * 1e3, cacheFile->ddTruncateSeconds * 1e3,
        cacheFile->readSeconds * 1e3, cacheFile->ddReadSeconds * 1e3);
  for (const Result& r : results) {
    if (r.requests.calls == 0 && r.files.calls == 0) continue;
    std::printf("%s: %d web service requests, %.3f s; %d file reads and writes, %.3f s\n", r.name.c_str(),
                r.requests.calls, r.requests.seconds, r.files.calls, r.files.seconds);
  }
  std::printf("Peak resident memory of this driver: %ld KiB\n", vela::bench::PeakResidentKiB());
  return ReportFailures(results);
}
