/*
 * Runs QtSerialPort against a scanner simulator process whose pseudo-terminal is registered in a
 * PortDirectory as port 9, and talks to it through ScannerLink. One test reads the serial number
 * and version replies. Another injects a recorded control function to check the TIOCGSERIAL and
 * TIOCSSERIAL calls made on open, for drivers that take, already have, refuse or lack low latency.
 * A last test checks how explicit directory entries are parsed and when they report a device
 * present.
 */
#include "platform/qt/qt_serial_port.h"

#include <gtest/gtest.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <optional>
#include <vector>

#include "platform/qt/serial_low_latency.h"
#include "platform/steady_clock.h"
#include "scanner/scanner_link.h"
#include "support/recording_status.h"
#include "support/scanner_sim_process.h"

namespace vela {
namespace {

TEST(QtSerialPort, ReadsSerialNumberAndVersionFromTheSimulatorsPseudoTerminal) {
  test::ScannerSimProcess sim({"--serial", "258", "--version", "W3"});
  ASSERT_TRUE(sim.linked());

  PortDirectory directory;
  directory.addExplicit(9, sim.link());
  QtSerialPort port(directory);
  port.setPortNumber(9);
  EXPECT_EQ(port.portStatus(9), PortStatus::Free);
  EXPECT_NE(port.deviceName().find("USB Serial Port"), std::string::npos);
  ASSERT_TRUE(port.open()) << port.lastOpenError().toStdString();

  SteadyClock clock;
  test::RecordingStatus status;
  ScannerLink link(port, clock, status);
  // Every check here expects SendCommand to return false before the reply is read.
  ASSERT_FALSE(link.SendCommand("SN"));
  const auto& x = link.exchange();
  EXPECT_EQ(x.ReplyCount, 3);
  // The three reply bytes form a big-endian number: 258 arrives as 0, 1, 2, since 1 * 256 + 2 =
  // 258.
  EXPECT_EQ(x.ReplyBuffer[0] * 65536 + x.ReplyBuffer[1] * 256 + x.ReplyBuffer[2], 258);
  // x is a reference to the link's exchange, so after this call it holds the VR reply.
  ASSERT_FALSE(link.SendCommand("VR"));
  EXPECT_EQ(x.ReplyBuffer[0], 'W');
  EXPECT_EQ(x.ReplyBuffer[1], 3);
  port.close();
}

// The terminal control calls of a port, recorded; the serial settings are
// answered by a driver of the test's making when one is given, everything
// else by the system.
struct RecordedControl {
  struct Driver {
    int flags = 0;        // what TIOCGSERIAL reports
    bool answers = true;  // false: no serial settings at all
    bool takesChanges = true;
  };
  struct Call {
    unsigned long request;
    int flags;  // the serial settings' flags passed or returned
    int result;
  };

  SerialControl control() {
    return [this](int descriptor, unsigned long request, void* argument) {
      // Every other request goes straight to the system and is not recorded.
      if (request != TIOCGSERIAL && request != TIOCSSERIAL) return SystemSerialControl(descriptor, request, argument);
      auto* line = static_cast<serial_struct*>(argument);
      int result = 0;
      // Without a scripted driver the real pseudo-terminal answers, and the recorded flags are
      // whatever the argument holds afterwards.
      if (!driver) {
        result = SystemSerialControl(descriptor, request, argument);
      } else if (request == TIOCGSERIAL) {
        result = driver->answers ? 0 : -1;
        if (driver->answers) line->flags = driver->flags;
      } else {
        // A set request is recorded with the flags the port passed, whether or not the scripted
        // driver accepts them.
        result = driver->takesChanges ? 0 : -1;
      }
      calls.push_back({request, line->flags, result});
      return result;
    };
  }

  std::optional<Driver> driver;
  std::vector<Call> calls;
};

// Each port opened for the scanner asks its driver for low latency, and
// works all the same where the driver cannot give it.
TEST(QtSerialPort, AsksTheDriverForLowLatencyAndWorksWhereItCannotHaveIt) {
  // The set call must carry this unrelated flag alongside ASYNC_LOW_LATENCY, so the port has to
  // change the flags it read rather than replace them.
  constexpr int kOther = ASYNC_SKIP_TEST;  // a setting that must survive the change
  using Call = RecordedControl::Call;
  const struct {
    const char* name;
    std::optional<RecordedControl::Driver> driver;
    std::vector<Call> calls;
  } cases[] = {
      {"USB serial adapter",
       RecordedControl::Driver{kOther},
       {{TIOCGSERIAL, kOther, 0}, {TIOCSSERIAL, kOther | ASYNC_LOW_LATENCY, 0}}},
      {"flag set already", RecordedControl::Driver{ASYNC_LOW_LATENCY}, {{TIOCGSERIAL, ASYNC_LOW_LATENCY, 0}}},
      {"driver refuses the change",
       RecordedControl::Driver{0, true, false},
       {{TIOCGSERIAL, 0, 0}, {TIOCSSERIAL, ASYNC_LOW_LATENCY, -1}}},
      // The simulator's pseudo-terminal itself, which has no serial settings.
      {"pseudo-terminal", std::nullopt, {{TIOCGSERIAL, 0, -1}}},
  };
  test::ScannerSimProcess sim({"--serial", "258"});
  ASSERT_TRUE(sim.linked());
  PortDirectory directory;
  directory.addExplicit(9, sim.link());
  SteadyClock clock;
  test::RecordingStatus status;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedControl recorded;
    recorded.driver = c.driver;
    // The control lambda captures recorded through this, so recorded is declared first and
    // outlives the port.
    QtSerialPort port(directory, nullptr, recorded.control());
    port.setPortNumber(9);
    ASSERT_TRUE(port.open()) << port.lastOpenError().toStdString();
    // The calls are checked right after open, before the link sends anything.
    ASSERT_EQ(recorded.calls.size(), c.calls.size());
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      EXPECT_EQ(recorded.calls[i].request, c.calls[i].request);
      EXPECT_EQ(recorded.calls[i].flags, c.calls[i].flags);
      EXPECT_EQ(recorded.calls[i].result, c.calls[i].result);
    }
    ScannerLink link(port, clock, status);
    // Every case, including a refused or missing low-latency setting, must still exchange the
    // serial number normally.
    EXPECT_FALSE(link.SendCommand("SN"));
    EXPECT_EQ(link.exchange().ReplyCount, 3);
    port.close();
  }
}

TEST(PortDirectory, ExplicitEntriesAreAbsentUntilTheirDeviceExists) {
  PortDirectory directory;
  // A port number that is not numeric is rejected, and so is 256.
  EXPECT_FALSE(directory.addExplicit("x=/dev/null"));
  EXPECT_FALSE(directory.addExplicit("256=/dev/null"));
  // A path that does not exist is still accepted; the port then reports Absent.
  ASSERT_TRUE(directory.addExplicit("12=/nonexistent/vela"));
  EXPECT_EQ(directory.status(12), PortStatus::Absent);
  // Adding the same number again replaces the entry, and because /dev/null exists the status turns
  // Free.
  ASSERT_TRUE(directory.addExplicit("12=/dev/null"));
  EXPECT_EQ(directory.status(12), PortStatus::Free);
}

}  // namespace
}  // namespace vela
