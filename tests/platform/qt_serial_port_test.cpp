#include "platform/qt/qt_serial_port.h"

#include <gtest/gtest.h>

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
  ASSERT_FALSE(link.SendCommand("SN"));
  const auto& x = link.exchange();
  EXPECT_EQ(x.ReplyCount, 3);
  EXPECT_EQ(x.ReplyBuffer[0] * 65536 + x.ReplyBuffer[1] * 256 + x.ReplyBuffer[2], 258);
  ASSERT_FALSE(link.SendCommand("VR"));
  EXPECT_EQ(x.ReplyBuffer[0], 'W');
  EXPECT_EQ(x.ReplyBuffer[1], 3);
  port.close();
}

TEST(PortDirectory, ExplicitEntriesAreAbsentUntilTheirDeviceExists) {
  PortDirectory directory;
  EXPECT_FALSE(directory.addExplicit("x=/dev/null"));
  EXPECT_FALSE(directory.addExplicit("256=/dev/null"));
  ASSERT_TRUE(directory.addExplicit("12=/nonexistent/vela"));
  EXPECT_EQ(directory.status(12), PortStatus::Absent);
  ASSERT_TRUE(directory.addExplicit("12=/dev/null"));
  EXPECT_EQ(directory.status(12), PortStatus::Free);
}

}  // namespace
}  // namespace vela
