/*
 * Drives ConnectionPoll against simulated serial ports on a virtual clock. After each PollScanner
 * call the checks read a recording view, a set of recording services and the AppState port table.
 * The view records status captions, tray icon and tip, window shows and permission reports. The
 * services record sessions started, scripted server times and wedge-output stops. The tests cover
 * which ports are probed, what probe answers mean, blocked ports, unplugging in keyboard wedge
 * mode and the online check before a sync session.
 */
#include "scanner/connection_poll.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>

#include "sim/scanner/scanner_model.h"
#include "sim/scanner/simulated_ports.h"
#include "sim/virtual_clock.h"
#include "support/fake_settings.h"

namespace vela {
namespace {

// Keeps every caption and permission report, only the latest icon and tip, and a count of window
// shows.
struct RecordingPollView : PollView {
  void showStatus(const std::string& caption) override { captions.push_back(caption); }
  void setScannerIcon(ScannerIcon i, const std::string& t) override {
    icon = i;
    tip = t;
  }
  void showWindow() override { ++shown; }
  void reportPortPermission(const std::string& device) override { permissionReports.push_back(device); }

  std::vector<std::string> captions;
  ScannerIcon icon = ScannerIcon::Off;
  std::string tip;
  int shown = 0;
  std::vector<std::string> permissionReports;
};

struct RecordingServices : ScannerServices {
  void ReadSession(int port) override { sessions.push_back("read " + std::to_string(port)); }
  void SyncSession(int port) override { sessions.push_back("sync " + std::to_string(port)); }
  double ServerTime() override {
    // Queued times are consumed one per call, after which the fixed serverTime answers every call.
    // The online tests use zero for an unreachable service.
    if (serverTimes.empty()) return serverTime;
    const double answer = serverTimes.front();
    serverTimes.pop_front();
    return answer;
  }
  bool WedgeTimerEnabled() override { return wedgeTimer; }
  void StopWedgeOutput() override {
    wedgeTimer = false;
    ++wedgeStops;
  }

  std::vector<std::string> sessions;
  double serverTime = 0;
  std::deque<double> serverTimes;  // answered one by one before serverTime
  bool wedgeTimer = false;
  int wedgeStops = 0;
};

class ConnectionPollTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so poll, declared last, is built after everything it
  // is handed. The ports read the virtual clock through the lambda, so simulated timing follows
  // the clock.
  ConnectionPollTest()
      : ports([this] { return clock.now(); }),
        probePort(ports),
        poll(*state, probePort, clock, settings, view, services) {}

  sim::ScannerModel& Plug(int port, sim::ScannerConfig config = {}, const std::string& deviceName = "") {
    // The model lives in devices so it outlives its plugging. An empty deviceName is what the
    // probe table treats as a USB serial port.
    devices[port] = std::make_unique<sim::ScannerModel>(config);
    ports.plug(port, *devices[port], deviceName);
    return *devices[port];
  }
  int Probes(int port) {
    // Counts the probe commands, code "PA", that the model received on that port.
    const auto codes = devices[port]->commandCodes();
    return static_cast<int>(std::count(codes.begin(), codes.end(), "PA"));
  }

  sim::VirtualClock clock;
  sim::SimulatedPorts ports;
  sim::SimulatedSerialPort probePort;
  std::map<int, std::unique_ptr<sim::ScannerModel>> devices;
  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  test::FakeSettings settings;
  RecordingPollView view;
  RecordingServices services;
  ConnectionPoll poll;
};

TEST_F(ConnectionPollTest, SearchesPortsFiveTo255AndServesEachScannerOnce) {
  // The search starts at port 5, so the scanner on port 3 is never probed.
  Plug(3);
  Plug(5);
  Plug(255);
  poll.PollScanner();
  EXPECT_EQ(Probes(3), 0);
  EXPECT_EQ(services.sessions, (std::vector<std::string>{"read 5", "read 255"}));
  EXPECT_EQ(state->PortState[5], kPortServed);
  EXPECT_EQ(state->PortState[255], kPortServed);
  EXPECT_EQ(view.icon, ScannerIcon::On);
  EXPECT_EQ(view.tip, "Vela Scanner connected");
  // The window is shown once per scanner served.
  EXPECT_EQ(view.shown, 2);
  EXPECT_EQ(view.captions, (std::vector<std::string>{"Progress: Scanner connected", "Progress: Scanner connected"}));

  poll.PollScanner();  // still plugged in: no second session, no second probe
  EXPECT_EQ(services.sessions.size(), 2u);
  EXPECT_EQ(Probes(5), 1);

  // Unplugging both returns their ports to unknown and the icon to off.
  ports.unplug(5);
  ports.unplug(255);
  poll.PollScanner();
  EXPECT_EQ(state->PortState[5], kPortUnknown);
  EXPECT_EQ(view.icon, ScannerIcon::Off);
  EXPECT_EQ(view.tip, "Vela Scanner");
  EXPECT_EQ(view.captions.back(), "Progress: No scanner attached");

  Plug(5);  // plugged in again: served again
  poll.PollScanner();
  EXPECT_EQ(services.sessions.back(), "read 5");
}

TEST_F(ConnectionPollTest, CommSettingNamesTheOnlyPortButPresenceCountsAllStates) {
  Plug(7);
  Plug(9);
  // A comm setting of "7" limits the search to port 7, so port 9 is never probed.
  settings.values["comm"] = "7";
  poll.PollScanner();
  EXPECT_EQ(services.sessions, (std::vector<std::string>{"read 7"}));
  EXPECT_EQ(Probes(9), 0);

  ports.unplug(7);
  // Any served entry in the port table counts as a scanner present, even for a port no longer
  // polled.
  state->PortState[200] = kPortServed;  // a scanner served earlier elsewhere
  view.captions.clear();
  poll.PollScanner();
  EXPECT_TRUE(view.captions.empty());  // scanner still present: the status line is left alone
}

TEST_F(ConnectionPollTest, ProbeAnswersDecideWhatAPortIs) {
  struct Case {
    const char* deviceName;  // "" = USB serial port
    const char* answer;
    bool askAgain;
    int probesInTwoPolls;
    std::int16_t stateAfter;
  };
  // An askAgain scanner answers "?" first and is probed again within the same poll, then served,
  // so the second poll skips it. Unrecognised answers, a change of case included, leave the port
  // unknown and it is probed every poll. A device that is not a USB serial port is marked
  // not-scanner without a probe.
  const Case cases[] = {
      {"", "Vela Scanner", false, 1, kPortServed},
      {"", "Vela Scanner", true, 2, kPortServed},  // "?" first, recognised in the same poll
      {"", "Hello", false, 2, kPortUnknown},       // asked again every second
      {"", "vela scanner", false, 2, kPortUnknown},
      {"Serial Port (/dev/ttyS0)", "Vela Scanner", false, 0, kPortNotScanner},
  };
  for (const Case& c : cases) {
    // Models, port table and sessions are reset so that each case starts from nothing.
    devices.clear();
    state->PortState.fill(0);
    services.sessions.clear();
    Plug(6, sim::ScannerConfig{1, "H1", 0, c.answer, c.askAgain}, c.deviceName);
    settings.values["comm"] = "6";
    poll.PollScanner();
    poll.PollScanner();
    EXPECT_EQ(Probes(6), c.probesInTwoPolls) << c.answer << " " << c.deviceName;
    EXPECT_EQ(state->PortState[6], c.stateAfter) << c.answer;
    EXPECT_EQ(services.sessions.size(), c.stateAfter == kPortServed ? 1u : 0u) << c.answer;
    ports.unplug(6);
  }
}

TEST_F(ConnectionPollTest, PortInUseOrNotPermittedIsNotProbed) {
  Plug(5);
  ports.setInUse(5, true);
  Plug(6);
  ports.setPermissionDenied(6, true);
  // An empty comm setting searches every port.
  settings.values["comm"] = "";
  poll.PollScanner();
  poll.PollScanner();
  // A port in use is marked not-scanner without a probe. A denied port stays unknown, so it is
  // tried again on later polls.
  EXPECT_EQ(state->PortState[5], kPortNotScanner);
  EXPECT_EQ(Probes(5), 0);
  EXPECT_EQ(state->PortState[6], kPortUnknown);
  EXPECT_EQ(view.permissionReports, (std::vector<std::string>{"USB Serial Port (COM6)"}));  // once per device
  EXPECT_EQ(view.captions.back(), "Progress: No scanner attached");

  ports.setPermissionDenied(6, false);  // the user fixed the permissions
  poll.PollScanner();
  EXPECT_EQ(services.sessions, (std::vector<std::string>{"read 6"}));
}

TEST_F(ConnectionPollTest, UnplugInKeyboardWedgeModeEndsTheWedgeOutput) {
  Plug(5);
  poll.PollScanner();
  // Wedge mode is switched on only after the first session served the scanner.
  state->session.WedgeMode = true;
  services.wedgeTimer = true;
  poll.PollScanner();
  EXPECT_EQ(view.captions.back(), "Progress: Keyboard Wedge Mode");

  ports.unplug(5);
  poll.PollScanner();
  // Unplugging while the wedge timer runs stops the wedge output exactly once.
  EXPECT_EQ(services.wedgeStops, 1);
  EXPECT_TRUE(state->session.WedgeMode);  // kept until the next session decides
  EXPECT_EQ(view.captions.back(), "Progress: No scanner attached");
}

TEST_F(ConnectionPollTest, OnlineModeChecksTheServiceBeforeASyncSession) {
  state->flags.OfflineMode = false;
  Plug(5);
  services.serverTime = 0;
  // A zero server time means no session starts, yet the port is still marked served, so it is not
  // retried until it is unplugged.
  poll.PollScanner();
  EXPECT_TRUE(services.sessions.empty());
  EXPECT_EQ(state->PortState[5], kPortServed);
  EXPECT_EQ(view.captions.back(), "Progress: No internet");

  // This poll returns port 5 to unknown so the replugged scanner is probed afresh.
  ports.unplug(5);
  poll.PollScanner();
  Plug(5);
  services.serverTime = 1700000000;
  poll.PollScanner();
  EXPECT_EQ(services.sessions, (std::vector<std::string>{"sync 5"}));
}

TEST_F(ConnectionPollTest, TheLastScannerServedOnlineDecidesWhetherTheInternetIsReachable) {
  struct Case {
    std::string name;
    std::deque<double> serverTimes;  // for the scanners on ports 5 and 6
    std::vector<std::string> sessions;
    bool toldNoInternet;
  };
  const Case cases[] = {
      {"offline, then online", {0, 1700000000}, {"sync 6"}, false},
      {"online, then offline", {1700000000, 0}, {"sync 5"}, true},
      {"both online", {1700000000, 1700000000}, {"sync 5", "sync 6"}, false},
      {"both offline", {0, 0}, {}, true},
  };
  state->flags.OfflineMode = false;
  // Ports are served in order, 5 then 6, each taking the next queued server time. The caption left
  // behind is decided by the last scanner served.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plug(5);
    Plug(6);
    services.sessions.clear();
    services.serverTimes = c.serverTimes;
    view.captions.clear();

    poll.PollScanner();

    EXPECT_EQ(services.sessions, c.sessions);
    EXPECT_EQ(view.captions.back() == "Progress: No internet", c.toldNoInternet) << view.captions.back();
    ports.unplug(5);
    ports.unplug(6);
    // Polling after unplugging returns both ports to unknown for the next case.
    poll.PollScanner();
  }
}

}  // namespace
}  // namespace vela
