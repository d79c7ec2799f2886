#include "scanner/scanner_link.h"

#include <gtest/gtest.h>

#include "support/recording_status.h"
#include "support/simulated_scanner.h"

namespace vela {
namespace {

class ScannerLinkTest : public ::testing::Test {
 protected:
  ScannerLinkTest() : link(sim.port, sim.clock, status) { sim.port.open(); }

  // Sends a command and returns whether it failed and how long it waited.
  std::pair<bool, double> Send(const Bytes& command) {
    const double start = sim.clock.now();
    const bool failed = link.SendCommand(command);
    return {failed, sim.clock.now() - start};
  }

  test::SimulatedScanner sim;
  test::RecordingStatus status;
  ScannerLink link;
};

constexpr double kPrompt = 0.01;  // a reply that is there at once ends the wait within a few yields

struct RuleCase {
  Bytes command;
  Bytes reply;
  bool failed;
  double waited;  // seconds of virtual time: kPrompt or the time-out
};

TEST_F(ScannerLinkTest, EachReplyRuleCompletesOnlyOnItsReply) {
  const Bytes address = MakeBytes({0, 0, 0});
  const Bytes ff6(6, '\xFF');
  const Bytes record = MakeBytes({1, 2, 3, 4, 5, 6});
  const RuleCase cases[] = {
      // Fixed counts: exact completes, short and long time out.
      {"SN", "abc", false, kPrompt},
      {"SN", "ab", true, 2},
      {"SN", "abcd", true, 2},
      {"VR", "H\x01", false, kPrompt},
      {"VR", "H", true, 2},
      {"CN", "abc", false, kPrompt},
      {"TN", "abcd", false, kPrompt},
      {"TN", "abcde", true, 2},
      {"PA", "Vela!", false, kPrompt},
      {"RD" + address, Bytes(32, 'x'), false, kPrompt},
      {"RD" + address, Bytes(31, 'x'), true, 2},
      {"RD" + address, Bytes(33, 'x'), true, 2},
      // "EF" and "DL" never fail, whatever comes back.
      {"EF", "Z", false, kPrompt},
      {"EF", "", false, 2},
      {"EF", "ZZ", false, 2},
      {"DL", "", false, 2},
      {"DL", "Z", false, kPrompt},
      // Acknowledgements match by prefix and look at the first byte only.
      {"SE" + address, "Z", false, kPrompt},
      {"SE" + address, "ZZZ", false, kPrompt},
      {"SE" + address, "Y", true, 2},
      {"WR" + address + Bytes(7, '\xFF'), "Z", false, kPrompt},
      {"TW" + MakeBytes({70, 188, 70, 134}), "Z", false, kPrompt},
      {"CC", "Z", false, kPrompt},
      {"WE", "Z", false, kPrompt},
      {"VY\x02", "Z", false, kPrompt},
      {"RO\x01", "Z", false, kPrompt},
      {"CE", "Z", false, kPrompt},
      {"CE", "", true, 10},
      {"LP", "?", false, kPrompt},
      {"LP", "", true, 2},
      // Terminated replies.
      {"SC", ff6, false, kPrompt},
      {"SC", record + ff6, false, kPrompt},
      {"SC", record, true, 2},
      {"UP", "", true, 600},
      {"UP", Bytes(7, 'x') + ff6, false, kPrompt},
      // "SC" with extra characters is not the whole command "SC"; unknown codes never complete.
      {"SCx", ff6, true, 2},
      {"QQ", "Z", true, 2},
  };
  for (const RuleCase& c : cases) {
    const std::string code = c.command.substr(0, 2);
    sim.device.setReply(code, c.reply);
    const auto [failed, waited] = Send(c.command);
    EXPECT_EQ(failed, c.failed) << code << " reply of " << c.reply.size() << " bytes";
    if (c.waited == kPrompt) {
      EXPECT_LT(waited, kPrompt) << code;
    } else {
      EXPECT_GE(waited, c.waited) << code;
      EXPECT_LT(waited, c.waited + kPrompt) << code;
    }
    EXPECT_EQ(link.exchange().PendingCommand, "") << code;
  }
}

TEST_F(ScannerLinkTest, TerminatorIsFoundWhateverTheChunkSize) {
  for (std::size_t chunk : {1u, 2u, 5u, 7u, 4096u}) {
    sim.line.options.chunkSize = chunk;
    sim.device.setReply("SC", MakeBytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) + Bytes(6, '\xFF'));
    const auto [failed, waited] = Send("SC");
    EXPECT_FALSE(failed) << chunk;
    EXPECT_EQ(link.exchange().ReplyCount, 18) << chunk;
  }
}

TEST_F(ScannerLinkTest, RecordOfSix255EndsTheReplyEarly) {
  // Delivered a record at a time, the wait stops at the all-255 record and
  // the records after it are never stored.
  sim.line.options.chunkSize = 6;
  const Bytes record = MakeBytes({1, 2, 3, 4, 5, 6});
  sim.device.setReply("SC", record + Bytes(6, '\xFF') + record + Bytes(6, '\xFF'));
  EXPECT_FALSE(Send("SC").first);
  EXPECT_EQ(link.exchange().ReplyCount, 12);
}

TEST_F(ScannerLinkTest, ReplyArrivingAfterItsTimeOutIsNotTakenForTheNextOne) {
  sim.line.options.answerDelay = 2.5;
  EXPECT_TRUE(Send("SN").first);
  sim.line.options.answerDelay = 0;
  sim.clock.advance(1.0);  // the late "SN" reply arrives while nothing is pending
  EXPECT_FALSE(Send("VR").first);
  EXPECT_EQ(link.exchange().ReplyCount, 2);
  EXPECT_EQ(link.exchange().ReplyBuffer[0], 'H');
}

TEST_F(ScannerLinkTest, ReplyLongerThanTheBufferFailsAtOnceWithoutOverrun) {
  sim.line.options.chunkSize = 65536;
  sim.device.setReply("UP", Bytes(ExchangeState::kReplyCapacity + 100, 'x'));
  const auto [failed, waited] = Send("UP");
  EXPECT_TRUE(failed);
  EXPECT_LT(waited, 600.0);
  EXPECT_LE(link.exchange().ReplyCount, static_cast<std::int32_t>(ExchangeState::kReplyCapacity));
}

TEST_F(ScannerLinkTest, PageWriteSendsHeaderThenEachByteAlone) {
  Bytes page;
  for (int i = 0; i < 256; ++i) page.push_back(static_cast<char>(i));
  sim.line.clearHostWrites();
  const double start = sim.clock.now();
  link.WritePage(0x100200, page);
  EXPECT_LT(sim.clock.now() - start, kPrompt);

  const auto& writes = sim.line.hostWrites();
  ASSERT_EQ(writes.size(), 257u);
  EXPECT_EQ(writes[0], "FP" + MakeBytes({0x10, 0x02, 0x00}) + "\r");
  for (int i = 0; i < 256; ++i) ASSERT_EQ(writes[1 + i], Bytes(1, static_cast<char>(i)));
  EXPECT_EQ(Bytes(sim.device.memory().begin() + 0x100200, sim.device.memory().begin() + 0x100300), page);
  EXPECT_EQ(link.exchange().PendingCommand, "");
}

TEST_F(ScannerLinkTest, UnansweredPageWriteWaitsThreeSeconds) {
  sim.device.setReply("FP", "");
  const double start = sim.clock.now();
  link.WritePage(0, Bytes(256, '\0'));
  EXPECT_GE(sim.clock.now() - start, 3.0);
  EXPECT_LT(sim.clock.now() - start, 3.0 + kPrompt);
}

TEST(ReplyTimeout, DependsOnTheWholeCommand) {
  EXPECT_EQ(ReplyTimeout("UP"), 600.0);
  EXPECT_EQ(ReplyTimeout("CE"), 10.0);
  EXPECT_EQ(ReplyTimeout("SN"), 2.0);
  EXPECT_EQ(ReplyTimeout("UPx"), 2.0);
}

}  // namespace
}  // namespace vela
