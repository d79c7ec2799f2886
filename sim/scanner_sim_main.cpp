// vela-scanner-sim: a simulated Vela Scanner behind a pseudo-terminal, for a
// person or an end-to-end test to plug into the companion.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "common/chip_number.h"
#include "common/numeric_text.h"
#include "scanner_memory/lost_entry.h"
#include "sim/scanner/command_input.h"
#include "sim/scanner/pseudo_terminal_plug.h"
#include "sim/scanner/scanner_model.h"
#include "sim/scanner/simulated_line.h"
#include "sim/scanner/usb_serial_adapter.h"
#include "sim/timing_log.h"

namespace {

using vela::Bytes;
using vela::sim::CommandInput;
using vela::sim::PseudoTerminalPlug;
using vela::sim::ScannerConfig;
using vela::sim::ScannerModel;
using vela::sim::SimulatedLine;
using vela::sim::TimingLog;
using vela::sim::UsbSerialAdapter;

volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

const char* kUsage =
    "Usage: vela-scanner-sim --link PATH [options]\n"
    "Creates a pseudo-terminal that behaves as a Vela Scanner and a symlink to it at PATH.\n"
    "\nOptions:\n"
    "  --serial N           serial number (24 bits; shown by the companion as N + 60539)\n"
    "  --version V          firmware version, a letter and a number (H1, H2, W1...)\n"
    "  --time-stamp T       the scanner's update time stamp (seconds since 1970)\n"
    "  --chip NUMBER        a scanned 15-digit chip number (repeatable)\n"
    "  --scans N            N generated scanned chips (more than the scan area holds are\n"
    "                       answered to \"SC\" all the same)\n"
    "  --lost N             N generated entries on the scanner's lost list\n"
    "  --data FILE          lines of key=value: serial, version, time-stamp, chip\n"
    "  --probe-reply TEXT   the answer to \"PA\" (default \"Vela Scanner\")\n"
    "  --probe-ask-again    answer the first \"PA\" with \"?\"\n"
    "  --paced              send and receive at the real line rate (115200 baud)\n"
    "  --chunk N            deliver at most N bytes at a time\n"
    "  --answer-delay S     seconds before each reply\n"
    "  --adapter-latency MS hand the scanner's bytes over as a USB serial adapter of the\n"
    "                       FTDI kind does: when 62 are waiting or MS milliseconds after\n"
    "                       the last hand-over (its latency timer: 16 by default, 1 in\n"
    "                       low-latency mode)\n"
    "  --stop-at CODE       stop answering from this command on (an unplug)\n"
    "  --stop-after N       answer N commands, then stop\n"
    "  --timing FILE        on exit, write when each command's bytes were read and its\n"
    "                       reply written (steady clock, seconds)\n"
    "  --commands SOURCE    read commands, one a line, from SOURCE: - for standard input,\n"
    "                       or the path of a named pipe (made when missing), for example\n"
    "                       echo replug > SOURCE. Without it nothing is read.\n"
    "  --help               print this text and exit\n"
    "Commands:\n"
    "  type TEXT            in keyboard mode, send TEXT as a chip read (type-nul TEXT: with NULs)\n"
    "  scan NUMBER          add a scanned chip\n"
    "  replug [SECONDS]     unplug the scanner and plug it in again after SECONDS (default 2)\n"
    "  quit                 unplug the scanner and end\n"
    "Every scanner command received is printed, one a line.\n";

struct Options {
  std::string link;
  ScannerConfig config;
  std::vector<std::string> chips;
  std::size_t generatedScans = 0;
  std::size_t generatedLost = 0;
  vela::sim::LineOptions line;
  std::optional<double> adapterLatency;  // seconds
  std::optional<std::string> stopAt;
  std::optional<int> stopAfter;
  std::string timingFile;
  std::optional<std::string> commands;
};

bool ApplySetting(Options& o, const std::string& key, const std::string& value) {
  if (key == "serial")
    o.config.serialNumber = static_cast<std::uint32_t>(vela::NumericValue(value));
  else if (key == "version")
    o.config.version = value;
  else if (key == "time-stamp")
    o.config.timeStamp = static_cast<std::uint32_t>(vela::NumericValue(value));
  else if (key == "chip")
    o.chips.push_back(value);
  else if (key == "probe-reply")
    o.config.probeReply = value;
  else
    return false;
  return true;
}

// Reads the --data file; what is wrong with it, if anything.
std::optional<std::string> ReadDataFile(Options& o, const std::string& path) {
  std::ifstream in(path);
  if (!in) return "--data: cannot read " + path;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos || !ApplySetting(o, line.substr(0, eq), line.substr(eq + 1)))
      return "--data: a line that is not serial=, version=, time-stamp=, chip= or probe-reply= in " + path + ": " +
             line;
  }
  return std::nullopt;
}

// The options, or what is wrong with them.
std::variant<Options, std::string> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << kUsage;
      std::exit(0);
    }
    if (arg == "--probe-ask-again") {
      o.config.probeAsksAgain = true;
      continue;
    }
    if (arg == "--paced") {
      o.line.paced = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) return "unexpected argument '" + arg + "'";
    if (i + 1 >= argc) return arg + " needs a value";
    const std::string value = argv[++i];
    if (arg == "--link")
      o.link = value;
    else if (arg == "--data") {
      if (auto problem = ReadDataFile(o, value)) return *problem;
    } else if (arg == "--scans")
      o.generatedScans = static_cast<std::size_t>(vela::NumericValue(value));
    else if (arg == "--lost")
      o.generatedLost = static_cast<std::size_t>(vela::NumericValue(value));
    else if (arg == "--chunk")
      o.line.chunkSize = static_cast<std::size_t>(vela::NumericValue(value));
    else if (arg == "--answer-delay")
      o.line.answerDelay = vela::NumericValue(value);
    else if (arg == "--adapter-latency") {
      if (vela::NumericValue(value) <= 0) return "--adapter-latency takes milliseconds above 0, not '" + value + "'";
      o.adapterLatency = vela::NumericValue(value) / 1000;
    } else if (arg == "--stop-at")
      o.stopAt = value;
    else if (arg == "--stop-after")
      o.stopAfter = static_cast<int>(vela::NumericValue(value));
    else if (arg == "--timing")
      o.timingFile = value;
    else if (arg == "--commands")
      o.commands = value;
    else if (!ApplySetting(o, arg.substr(2), value))
      return "unknown option '" + arg + "'";
  }
  if (o.link.empty()) return std::string("--link PATH is needed: where to link the simulated scanner's port");
  return o;
}

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Printable(const Bytes& command) {
  std::ostringstream out;
  out << command.substr(0, 2);
  char hex[4];
  for (std::size_t i = 2; i < command.size(); ++i) {
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(command[i]));
    out << hex;
  }
  if (command.rfind("FP", 0) == 0) out << " +256 bytes";
  return out.str();
}

// The n-th generated chip: ISO numbers of one country, one after another.
std::string GeneratedChip(std::size_t n) { return "964" + vela::ZeroPadded(static_cast<double>(n + 1), 12); }

// Chips the scan area holds are stored in it; a longer list, which only a
// test of the companion's limits needs, becomes the answer to "SC" instead.
void AddGeneratedScans(ScannerModel& device, std::size_t count) {
  constexpr std::size_t kScanAreaRecords = 0x4000 / 6;
  if (count <= kScanAreaRecords) {
    for (std::size_t n = 0; n < count; ++n) device.addScannedChip(GeneratedChip(n));
    return;
  }
  Bytes reply;
  for (std::size_t n = 0; n < count; ++n) {
    const vela::ScanRecord record = vela::sim::ScanRecordOf(GeneratedChip(n));
    reply.append(record.begin(), record.end());
  }
  device.setReply("SC", reply + Bytes(6, '\xFF'));
}

// The lost list as a scanner holds it after many updates: `count` entries
// from address 0, one after another.
void AddGeneratedLostList(ScannerModel& device, std::size_t count) {
  constexpr std::size_t kEntrySize = std::tuple_size_v<vela::LostEntryBytes>;
  for (std::size_t n = 0; n < count; ++n) {
    const vela::IsoChip chip = vela::ParseChipNumber("826" + vela::ZeroPadded(static_cast<double>(n + 1), 12));
    const vela::LostEntryBytes entry = vela::EncodeLostEntry(chip, 1);
    device.storeMemory(static_cast<std::uint32_t>(n * kEntrySize), Bytes(entry.begin(), entry.end()));
  }
}

constexpr double kTimerLateness = 150e-6;

// How long to sleep until the next byte reaches the host. A timed wait on a
// busy (virtual) machine ends 50-100 µs late, even without timer slack; the
// byte that ends a reply is the one the host waits for, so the last stretch
// before it is not slept but polled, and the reply ends when the line would
// end it. Behind an adapter, the moment the host waits for is the adapter's
// hand-over; the line's bytes are moved into the adapter as they arrive.
double TimeToWait(SimulatedLine& line, const std::optional<UsbSerialAdapter>& adapter) {
  const double next = line.nextArrival();
  const double wait = next - Now();
  if (adapter) return std::min(wait, adapter->handOverAt() - Now() - kTimerLateness);
  return next < line.replyEnd() ? wait : wait - kTimerLateness;
}

// The scanner's bytes that reach the host's end now: straight from the line
// (at most one chunk), or what the adapter hands over.
Bytes ToHost(SimulatedLine& line, std::optional<UsbSerialAdapter>& adapter) {
  if (!adapter) return line.available() > 0 ? line.take() : Bytes();
  while (line.available() > 0) adapter->receive(line.take(), Now());
  return adapter->handOver(Now());
}

// A scanner on a pseudo-terminal with the commands of a person or a test.
struct Simulation {
  ScannerModel& device;
  SimulatedLine& line;
  PseudoTerminalPlug& plug;
  std::optional<UsbSerialAdapter>& adapter;
  double plugInAt = 0;  // once unplugged by "replug": when it is plugged in again
  bool quit = false;
};

// Long enough for the companion, which looks for scanners once a second,
// to see the port gone.
constexpr double kReplugSeconds = 2.0;

void Replug(Simulation& s, const std::string& seconds) {
  s.plug.unplug();
  s.device.replug();
  s.line.reconnect(s.device);
  // Unplugged, the adapter loses what it held.
  if (s.adapter) {
    const double latency = s.adapter->latency();
    s.adapter.emplace(latency);
  }
  const double away = seconds.empty() ? kReplugSeconds : vela::NumericValue(seconds);
  s.plugInAt = Now() + away;
  std::cout << "unplugged for " << away << " s" << std::endl;
}

void HandleCommand(const std::string& command, Simulation& s) {
  std::istringstream in(command);
  std::string verb, text;
  in >> verb;
  std::getline(in >> std::ws, text);
  if (verb == "type" || verb == "type-nul") {
    if (!s.device.typeChip(text, verb == "type-nul", verb == "type-nul"))
      std::cout << "not in keyboard mode" << std::endl;
  } else if (verb == "scan") {
    s.device.addScannedChip(text);
  } else if (verb == "replug") {
    Replug(s, text);
  } else if (verb == "quit") {
    s.quit = true;
  } else if (!verb.empty()) {
    std::cout << "unknown: " << verb << std::endl;
  }
}

bool PlugIn(PseudoTerminalPlug& plug) {
  std::string error;
  if (plug.plugIn(error)) return true;
  std::cerr << "vela-scanner-sim: " << error << std::endl;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = ParseOptions(argc, argv);
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    std::cerr << "vela-scanner-sim: " << *problem << "\nTry 'vela-scanner-sim --help' for more information.\n";
    return 2;
  }
  const Options& options = std::get<Options>(parsed);
  ScannerModel device(options.config);
  for (const std::string& chip : options.chips) device.addScannedChip(chip);
  AddGeneratedScans(device, options.generatedScans);
  AddGeneratedLostList(device, options.generatedLost);
  if (options.stopAt) device.stopAnsweringAt(*options.stopAt);
  if (options.stopAfter) device.stopAnsweringAfter(*options.stopAfter);
  SimulatedLine line(device, Now);
  line.options = options.line;
  std::optional<UsbSerialAdapter> adapter;
  if (options.adapterLatency) adapter.emplace(*options.adapterLatency);

  CommandInput commands;
  std::string error;
  if (options.commands && !commands.open(*options.commands, error)) {
    std::cerr << "vela-scanner-sim: " << error << std::endl;
    return 1;
  }
  PseudoTerminalPlug plug(options.link);
  if (!PlugIn(plug)) return 1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  std::cout << "Vela Scanner S/N " << options.config.serialNumber + 60539 << " version " << options.config.version
            << " at " << options.link << " -> " << plug.terminalName() << std::endl;

  // By default the kernel lets a timed wait run up to 50 µs long, to bundle
  // wake-ups; a paced line hands each byte over when it is due. (Real-time
  // scheduling would be no help: the pseudo-terminal's hand-overs run in
  // kernel workers of ordinary priority, and reach a real-time reader up to
  // ten times later.)
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  TimingLog timing(!options.timingFile.empty());
  Simulation simulation{.device = device, .line = line, .plug = plug, .adapter = adapter};
  std::size_t printed = 0;
  while (!g_stop && !simulation.quit) {
    double wait = std::clamp(TimeToWait(line, adapter), 0.0, 0.2);
    if (!plug.pluggedIn()) wait = std::clamp(simulation.plugInAt - Now(), 0.0, wait);
    const timespec timeout{0, static_cast<long>(std::ceil(wait * 1e9))};
    // Descriptors of -1 (unplugged, no commands) are left out by poll.
    pollfd fds[2] = {{plug.scannerSide(), POLLIN, 0}, {commands.fd(), POLLIN, 0}};
    if (::ppoll(fds, 2, &timeout, nullptr) < 0) continue;
    const double woke = Now();
    if (fds[0].revents & POLLIN) {
      char buffer[4096];
      const ssize_t n = ::read(plug.scannerSide(), buffer, sizeof buffer);
      if (n > 0) {
        timing.add("read", std::to_string(n), Now());
        const std::size_t before = device.commands().size();
        line.hostWrite(Bytes(buffer, static_cast<std::size_t>(n)));
        for (std::size_t c = before; c < device.commands().size(); ++c)
          timing.add("command", device.commands()[c].substr(0, 2), line.lastHostArrival());
      }
    }
    for (; printed < device.commands().size(); ++printed)
      std::cout << Printable(device.commands()[printed]) << std::endl;
    if (fds[1].revents & (POLLIN | POLLHUP))
      for (const std::string& command : commands.readLines()) HandleCommand(command, simulation);
    if (!plug.pluggedIn() && Now() >= simulation.plugInAt) {
      if (!PlugIn(plug)) return 1;
      std::cout << "plugged in at " << options.link << " -> " << plug.terminalName() << std::endl;
    }
    for (Bytes out = ToHost(line, adapter); plug.pluggedIn() && !out.empty(); out = ToHost(line, adapter)) {
      timing.add("wake", "-", woke);
      timing.add("write", std::to_string(out.size()), Now());
      if (::write(plug.scannerSide(), out.data(), out.size()) < 0) break;
    }
  }
  timing.save(options.timingFile);
  return 0;
}
