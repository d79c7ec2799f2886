#include "sim/scanner/scanner_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "scanner/scanner_link.h"
#include "sim/scanner/simulated_line.h"
#include "support/recording_status.h"
#include "support/simulated_scanner.h"

namespace vela {
namespace {

// The simulated scanner behaves as the companion relies on: identity,
// downloads, flash that only clears bits, wrap-around page programming,
// keyboard mode and unplugging.
class ScannerModelTest : public ::testing::Test {
 protected:
  ScannerModelTest()
      : sim(sim::ScannerConfig{258, "W1", 1186743942, "Vela Scanner", false}), link(sim.port, sim.clock, status) {
    sim.port.open();
  }
  Bytes Reply() const {
    const auto& x = link.exchange();
    return Bytes(x.ReplyBuffer.begin(), x.ReplyBuffer.begin() + x.ReplyCount);
  }

  test::SimulatedScanner sim;
  test::RecordingStatus status;
  ScannerLink link;
};

TEST_F(ScannerModelTest, AnswersIdentityAndDownload) {
  ASSERT_FALSE(link.SendCommand("SN"));
  EXPECT_EQ(Reply(), MakeBytes({0, 1, 2}));
  ASSERT_FALSE(link.SendCommand("VR"));
  EXPECT_EQ(Reply(), MakeBytes({'W', 1}));
  ASSERT_FALSE(link.SendCommand("SC"));
  EXPECT_EQ(Reply(), Bytes(6, '\xFF'));

  sim.device.addScannedChip("964000123456789");
  ASSERT_FALSE(link.SendCommand("SC"));
  ASSERT_EQ(link.exchange().ReplyCount, 12);
  ScanRecord record;
  std::copy_n(link.exchange().ReplyBuffer.begin(), 6, record.begin());
  EXPECT_EQ(DecodeScanRecord(record).text, "964000123456789");
}

TEST_F(ScannerModelTest, FlashWritesOnlyClearBitsAndWrapInsideAPage) {
  ASSERT_FALSE(link.SendCommand("WR" + MakeBytes({0, 0, 252}) + MakeBytes({0x0F, 1, 2, 3, 4, 5, 6})));
  ASSERT_FALSE(link.SendCommand("WR" + MakeBytes({0, 0, 252}) + MakeBytes({0xF1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})));
  const auto& m = sim.device.memory();
  EXPECT_EQ(m[252], 0x01);  // 0x0F AND 0xF1
  EXPECT_EQ(m[255], 3);
  EXPECT_EQ(m[0], 4);  // bytes past the page end wrapped to its start
  EXPECT_EQ(m[256], 0xFF);
  ASSERT_FALSE(link.SendCommand("SE" + MakeBytes({0, 0, 100})));
  EXPECT_EQ(m[252], 0xFF);
  EXPECT_EQ(m[0], 0xFF);
}

TEST_F(ScannerModelTest, KeyboardModeAfterReadOutAndSleep) {
  EXPECT_FALSE(sim.device.typeChip("1"));
  ASSERT_FALSE(link.SendCommand("RO\x01"));
  ASSERT_FALSE(link.SendCommand("LP"));
  EXPECT_TRUE(sim.device.inKeyboardMode());
  EXPECT_TRUE(sim.device.typeChip("964000123456789", true, true));
  sim.clock.yield();
  EXPECT_EQ(sim.port.readAll(), Bytes(1, '\0') + "964000123456789\r" + Bytes(1, '\0'));
}

TEST_F(ScannerModelTest, UnplugAtACommandSilencesTheRest) {
  sim.device.stopAnsweringAt("SC");
  EXPECT_FALSE(link.SendCommand("SN"));
  EXPECT_TRUE(link.SendCommand("SC"));
  EXPECT_TRUE(link.SendCommand("SN"));
  sim.ports.unplug(test::SimulatedScanner::kPort);
  EXPECT_EQ(sim.port.portStatus(test::SimulatedScanner::kPort), PortStatus::Absent);
  EXPECT_FALSE(sim.port.write("SN\r"));
}

TEST_F(ScannerModelTest, PacedLineTakesTenBitsAByte) {
  sim.line.options.paced = true;
  const double start = sim.clock.now();
  ASSERT_FALSE(link.SendCommand("SN"));
  // 3 bytes out, 3 bytes back.
  EXPECT_GE(sim.clock.now() - start, 6 * sim::SimulatedLine::kSecondsPerByte);
  EXPECT_LT(sim.clock.now() - start, 0.002);
}

// The line as vela-scanner-sim paces it: host bytes written one at a time,
// faster than the line carries them, reach the scanner back to back from the
// first; after a pause the line starts afresh. The reply leaves when the
// command's last byte is in, and ends when its own last byte reaches the host.
TEST(SimulatedLine, PacedBytesRunBackToBackAndTheReplyEndsWithItsLastByte) {
  constexpr double k = sim::SimulatedLine::kSecondsPerByte;
  double now = 0;
  sim::ScannerModel device(sim::ScannerConfig{258, "W1", 1186743942, "Vela Scanner", false});
  sim::SimulatedLine line(device, [&now] { return now; });
  line.options.paced = true;

  for (const char byte : std::string("SN\r")) {
    line.hostWrite(Bytes(1, byte));
    now += k / 10;
  }
  EXPECT_DOUBLE_EQ(line.lastHostArrival(), 3 * k);
  EXPECT_DOUBLE_EQ(line.nextArrival(), 4 * k);
  EXPECT_DOUBLE_EQ(line.replyEnd(), 6 * k);

  now = 5 * k;  // two of the three reply bytes have reached the host
  EXPECT_EQ(line.take(), MakeBytes({0, 1}));
  EXPECT_DOUBLE_EQ(line.nextArrival(), 6 * k);
  now = 6 * k;
  EXPECT_EQ(line.take(), MakeBytes({2}));
  EXPECT_EQ(line.replyEnd(), std::numeric_limits<double>::infinity());

  now = 1.0;
  line.hostWrite("VR\r");
  EXPECT_DOUBLE_EQ(line.lastHostArrival(), 1.0 + 3 * k);
  EXPECT_DOUBLE_EQ(line.replyEnd(), 1.0 + 5 * k);
}

}  // namespace
}  // namespace vela
