#include "scanner/connection_poll.h"

#include <algorithm>
#include <exception>

#include "common/numeric_text.h"

namespace vela {
namespace {

// The poll goes on past any failing step.
template <typename Step>
void Skipping(Step&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace

ConnectionPoll::ConnectionPoll(AppState& state, SerialPort& probePort, Clock& clock, SettingsStore& settings,
                               PollView& view, ScannerServices& services)
    : state_(state), probePort_(probePort), clock_(clock), settings_(settings), view_(view), services_(services) {}

void ConnectionPoll::PollScanner() {
  int first = kFirstSearchedPort;
  int last = kLastSearchedPort;
  Skipping([&] {
    const std::int16_t fixed = Int16OfText(settings_.get("comm", ""));
    if (fixed >= 1) first = last = fixed;
  });
  bool internetReachable = true;

  for (int port = first; port <= last && port < static_cast<int>(kPortStates); ++port) {
    Skipping([&] { DiscoverPort(port); });
  }
  for (int port = first; port <= last && port < static_cast<int>(kPortStates); ++port) {
    if (state_.PortState[port] != kPortRecognised) continue;
    Skipping([&] { ServePort(port, internetReachable); });
    state_.PortState[port] = kPortServed;  // also when the session failed or was skipped
  }
  Skipping([&] { ShowSummary(internetReachable); });
}

void ConnectionPoll::DiscoverPort(int port) {
  std::int16_t& portState = state_.PortState[port];
  switch (probePort_.portStatus(port)) {
    case PortStatus::InUse:
      portState = kPortNotScanner;
      break;
    case PortStatus::Absent:
      if (portState == kPortNotScanner || portState == kPortServed) ForgetPort(port);
      break;
    case PortStatus::Free:
      if (portState == kPortUnknown && Probe(port)) {
        view_.showStatus("Progress: Scanner connected");
        clock_.yield();
        portState = kPortRecognised;
        view_.setScannerIcon(ScannerIcon::On, "Vela Scanner connected");
        view_.showWindow();
      }
      break;
  }
}

void ConnectionPoll::ForgetPort(int port) {
  state_.PortState[port] = kPortUnknown;
  view_.setScannerIcon(ScannerIcon::Off, "Vela Scanner");
  if (state_.session.WedgeMode) services_.StopWedgeOutput();
}

// True when the device at the port answers the probe as a Vela Scanner. A
// device that is not a USB serial port is marked as no scanner; one that
// answers otherwise is asked again at the next poll.
bool ConnectionPoll::Probe(int port) {
  probePort_.setPortNumber(port);
  const std::string deviceName = probePort_.deviceName();
  if (deviceName.find("USB Serial Port") == std::string::npos) {
    state_.PortState[port] = kPortNotScanner;
    return false;
  }
  if (!probePort_.open()) {
    if (probePort_.lastOpenFailure() == OpenFailure::PermissionDenied &&
        permissionReported_.insert(deviceName).second) {
      view_.reportPortPermission(deviceName);
    }
    return false;
  }
  std::string answer = AskProbe();
  if (answer == "?") answer = AskProbe();
  probePort_.close();
  return answer.find("Vela") != std::string::npos;
}

std::string ConnectionPoll::AskProbe() {
  probePort_.write("PA\r");
  const double start = clock_.now();
  while (probePort_.bytesWaiting() < kProbeAnswerLength && clock_.now() - start < kProbeWait && !clock_.stopping()) {
    clock_.yield();
  }
  return probePort_.readAll();
}

void ConnectionPoll::ServePort(int port, bool& internetReachable) {
  if (state_.flags.OfflineMode) {
    services_.ReadSession(port);
    return;
  }
  // Found afresh for each scanner served online: the last one decides.
  internetReachable = true;  // and so it stays if the request throws
  internetReachable = services_.ServerTime() != 0;
  if (internetReachable) services_.SyncSession(port);
}

void ConnectionPoll::ShowSummary(bool internetReachable) {
  const bool scannerPresent =
      std::any_of(state_.PortState.begin(), state_.PortState.end(), [](std::int16_t s) { return s == kPortServed; });
  if (services_.WedgeTimerEnabled()) {
    view_.showStatus("Progress: Keyboard Wedge Mode");
  } else if (!scannerPresent) {
    view_.showStatus("Progress: No scanner attached");
    clock_.yield();
  } else if (!internetReachable) {
    view_.showStatus("Progress: No internet");
  }
}

}  // namespace vela
