#include "app/scanner_link_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scanner/link_clock.h"
#include "sim/scanner/scanner_model.h"
#include "sim/scanner/simulated_ports.h"
#include "sim/virtual_clock.h"
#include "support/fake_dialogs.h"
#include "support/fake_session_view.h"
#include "support/fake_settings.h"
#include "support/fixed_date_time.h"
#include "support/in_process_service.h"
#include "support/memory_app_folder.h"
#include "support/recording_keystrokes.h"

namespace vela {
namespace {

using Box = test::FakeSessionView::Box;

constexpr const char* kTypedChip = "982000123456789";
constexpr int kWedgePort = 5;
constexpr int kServedPort = 6;

// The main window as the link sees it. Each caption and each question can
// set off what a test needs at that moment.
struct LoopView : test::FakeSessionView, PollView {
  void showStatus(const std::string& caption) override {
    FakeSessionView::showStatus(caption);
    if (onStatus) onStatus(caption);
  }
  bool startKeyboardOutput(int port) override {
    FakeSessionView::startKeyboardOutput(port);
    return startKeyboard(port);
  }
  void setScannerIcon(ScannerIcon, const std::string&) override {}
  void showWindow() override {}
  void reportPortPermission(const std::string&) override {}

  std::function<void(const std::string&)> onStatus;
  std::function<bool(int)> startKeyboard;
};

// Remembers when the first key was pressed.
struct TimedKeystrokes : test::RecordingKeystrokes {
  explicit TimedKeystrokes(Clock& clock) : clock(clock) {}
  void keyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override {
    if (!firstKeyAt) firstKeyAt = clock.now();
    RecordingKeystrokes::keyEvent(virtualKey, scanCode, flags);
  }
  Clock& clock;
  std::optional<double> firstKeyAt;
};

// Virtual time that tells each step it takes.
struct SteppedClock : sim::VirtualClock {
  void pauseMs(int milliseconds) override {
    VirtualClock::pauseMs(milliseconds);
    if (onStep) onStep();
  }
  void yield() override {
    VirtualClock::yield();
    if (onStep) onStep();
  }
  std::function<void()> onStep;
};

// A computer with the scanner link's loop running on a virtual clock, as the
// link's thread runs it: every wait goes through the link's clock, which
// runs the due keyboard-wedge ticks.
struct LinkMachine {
  LinkMachine()
      : clock(time, stop, [this] { loop->RunDueWedgeTick(); }),
        ports([this] { return time.now(); }),
        sessionPort(ports),
        probePort(ports),
        keyboardPort(ports),
        keys(time) {
    view.startKeyboard = [this](int port) { return loop->StartKeyboardOutput(port); };
    loop = std::make_unique<ScannerLinkLoop>(*state,
                                             ScannerLinkParts{sessionPort, probePort, keyboardPort, settings, keys,
                                                              folder, dateTime, http, view, view, dialogs},
                                             clock);
  }

  sim::ScannerModel& Plug(int port, sim::ScannerConfig config) {
    devices[port] = std::make_unique<sim::ScannerModel>(std::move(config));
    ports.plug(port, *devices[port]);
    return *devices[port];
  }

  // The loop as the link's thread runs it, until `done` holds or `seconds`
  // have passed.
  void RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = time.now() + seconds;
    while (!done() && time.now() < end) {
      loop->RunDue();
      clock.pauseMs(10);
    }
  }

  // A wedge scanner served with "Keyboard Wedge On" checked: its read
  // session leaves it typing.
  sim::ScannerModel& PlugWedgeScanner() {
    sim::ScannerConfig config;
    config.version = "W1";
    config.serialNumber = 111;
    sim::ScannerModel& wedge = Plug(kWedgePort, config);
    state->flags.WedgeMenuChecked = true;
    view.answerYes = false;
    RunUntil([&] { return loop->WedgeTimerEnabled(); }, 10);
    return wedge;
  }

  sim::ScannerModel& PlugScannerWithChip(bool resetPending) {
    sim::ScannerConfig config;
    config.serialNumber = 12345;
    state->flags.ResetPending = resetPending;
    sim::ScannerModel& scanner = Plug(kServedPort, config);
    scanner.addScannedChip("964000123456789");
    return scanner;
  }

  bool SessionEnded() const {
    const auto& shown = view.statuses;
    return !view.errorBoxes.empty() ||
           std::find(shown.begin(), shown.end(), "Progress: Scanner connected, safe to remove") != shown.end();
  }

  SteppedClock time;
  std::atomic<bool> stop{false};
  LinkClock clock;
  sim::SimulatedPorts ports;
  sim::SimulatedSerialPort sessionPort;
  sim::SimulatedSerialPort probePort;
  sim::SimulatedSerialPort keyboardPort;
  std::map<int, std::unique_ptr<sim::ScannerModel>> devices;
  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  test::FakeSettings settings;
  TimedKeystrokes keys;
  test::MemoryAppFolder folder;
  test::FixedDateTime dateTime;
  test::InProcessService http;
  LoopView view;
  test::FakeDialogs dialogs;
  std::unique_ptr<ScannerLinkLoop> loop;
};

// A scanner left in keyboard mode types what it reads within one WedgeTimer
// tick, whatever the link is waiting for meanwhile; the ticks inside those
// waits start no poll and no session of their own, and touch no other port.
TEST(ScannerLinkLoop, WedgeScannerTypesWithinATickWhileTheLinkWaits) {
  struct Case {
    const char* during;
    bool serves;  // a second scanner is served, rather than only probed
    // Plugs in what keeps the link busy and arranges for `send` to run while
    // the link waits for it.
    std::function<void(LinkMachine&, const std::function<void()>& send)> arrange;
  };
  const Case cases[] = {
      {"the clear question", true,
       [](LinkMachine& m, const std::function<void()>& send) {
         m.PlugScannerWithChip(false);
         // The owner takes 20 seconds to answer; the number comes after 1.3.
         m.view.onQuestion = [&m, send] {
           const double askedAt = m.time.now();
           bool sent = false;
           m.clock.waitUntil([&] {
             if (!sent && m.time.now() >= askedAt + 1.3) {
               send();
               sent = true;
             }
             return m.time.now() >= askedAt + 20;
           });
         };
       }},
      {"a reset's wait", true,
       [](LinkMachine& m, const std::function<void()>& send) {
         m.PlugScannerWithChip(true);
         m.view.onStatus = [send](const std::string& caption) {
           if (caption == "Progress: Resetting Scanner 10%") send();
         };
       }},
      {"a reply awaited", true,
       [](LinkMachine& m, const std::function<void()>& send) {
         sim::ScannerModel& scanner = m.PlugScannerWithChip(false);
         // Once recognised, the scanner takes 1.5 s over each reply.
         m.view.onStatus = [&m](const std::string& caption) {
           if (caption == "Progress: Scanner connected") m.ports.line(kServedPort)->options.answerDelay = 1.5;
         };
         m.time.onStep = [&scanner, send, sent = false]() mutable {
           if (sent || scanner.commandCodes() != std::vector<std::string>{"PA", "SN"}) return;
           send();
           sent = true;
         };
       }},
      {"an unknown device's probe", false,
       [](LinkMachine& m, const std::function<void()>& send) {
         sim::ScannerConfig silent;
         silent.probeReply = "";
         m.Plug(kServedPort, silent);
         m.time.onStep = [&m, send, sent = false]() mutable {
           if (sent || !m.probePort.isOpen()) return;
           send();
           sent = true;
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.during);
    LinkMachine m;
    sim::ScannerModel& wedge = m.PlugWedgeScanner();
    ASSERT_TRUE(wedge.inKeyboardMode());
    const std::size_t wedgeCommands = wedge.commands().size();
    m.view.statuses.clear();

    std::optional<double> sentAt;
    c.arrange(m, [&] {
      ASSERT_TRUE(wedge.typeChip(kTypedChip));
      sentAt = m.time.now();
    });
    m.RunUntil([&] { return c.serves ? m.SessionEnded() : m.keys.firstKeyAt.has_value(); }, 60);

    ASSERT_TRUE(sentAt);
    ASSERT_TRUE(m.keys.firstKeyAt);
    EXPECT_GE(*m.keys.firstKeyAt, *sentAt);
    // One tick, and the slice of a pause in which it fell due.
    EXPECT_LE(*m.keys.firstKeyAt - *sentAt, 0.5 + LinkClock::kSliceMs / 1000.0);
    EXPECT_EQ(m.keys.events, m.keys.Typed(std::string(kTypedChip) + "\r"));
    // The other device got one probe and one session's commands, or probes only.
    const std::vector<std::string> codes = m.devices[kServedPort]->commandCodes();
    if (c.serves) {
      EXPECT_TRUE(m.view.errorBoxes.empty());
      EXPECT_EQ(std::count(codes.begin(), codes.end(), "PA"), 1);
      EXPECT_EQ(std::count(codes.begin(), codes.end(), "SN"), 1);
      EXPECT_EQ(codes.back(), "LP");
    } else {
      EXPECT_EQ(std::count(codes.begin(), codes.end(), "PA"), static_cast<std::ptrdiff_t>(codes.size()));
    }
    // The keyboard output only reads its own port.
    EXPECT_EQ(wedge.commands().size(), wedgeCommands);
  }
}

// The program ends while a session waits out a reset: the session's next
// scanner step fails at once, without anything more sent to the scanner, the
// session takes its failure path and leaves the marker an unplug at that
// moment leaves, and the loop ends with its ports closed.
TEST(ScannerLinkLoop, StopDuringAResetWaitEndsTheSessionThroughItsFailurePathAtOnce) {
  constexpr const char* kTenPercentIn = "Progress: Resetting Scanner 10%";
  constexpr const char* kMarker = "CSM00012345.err";
  struct Outcome {
    std::string failedStep;
    std::optional<Bytes> marker;
    std::vector<Box> boxes;
  };
  Outcome unplugged;
  {
    LinkMachine m;
    m.PlugScannerWithChip(true);
    m.view.onStatus = [&m](const std::string& caption) {
      if (caption == kTenPercentIn) m.ports.unplug(kServedPort);
    };
    m.RunUntil([&] { return m.SessionEnded(); }, 60);
    unplugged = {m.state->session.FailedCommand, m.folder.read(kMarker), m.view.errorBoxes};
  }
  ASSERT_FALSE(unplugged.failedStep.empty());
  ASSERT_TRUE(unplugged.marker);

  LinkMachine m;
  sim::ScannerModel& scanner = m.PlugScannerWithChip(true);
  double stopAt = 0;
  long stepsAt = 0;
  std::size_t commandsAt = 0;
  m.view.onStatus = [&](const std::string& caption) {
    if (caption != kTenPercentIn) return;
    m.stop = true;
    stopAt = m.time.now();
    stepsAt = m.time.steps();
    commandsAt = scanner.commands().size();
  };
  m.loop->Run();  // returns once the link is stopping

  ASSERT_TRUE(m.stop);
  EXPECT_LE(m.time.steps() - stepsAt, 2);
  EXPECT_LT(m.time.now() - stopAt, 0.02);
  EXPECT_EQ(scanner.commands().size(), commandsAt);
  EXPECT_EQ(m.state->session.FailedCommand, unplugged.failedStep);
  EXPECT_EQ(m.folder.read(kMarker), unplugged.marker);
  // The session asks for the box an unplug brings; the window's bridge no
  // longer shows it once the link is stopping.
  EXPECT_EQ(m.view.errorBoxes, unplugged.boxes);
  EXPECT_FALSE(m.sessionPort.isOpen());
  EXPECT_FALSE(m.probePort.isOpen());
  EXPECT_FALSE(m.keyboardPort.isOpen());
}

}  // namespace
}  // namespace vela
