/*
 * Feeds chunks straight into ScannerLink::OnReceive, with no port traffic, to check each pending
 * command's completion rule. The cases cover data split across chunks, stray data, and replies
 * that overrun the fixed-size buffer. Pending resets the exchange to what a freshly sent command
 * leaves: the command set, a zero count and an incomplete reply. ReplyComplete is worked out again
 * on every chunk, so a later chunk can turn it back to false.
 */
#include <gtest/gtest.h>

#include "scanner/scanner_link.h"
#include "support/recording_status.h"
#include "support/simulated_scanner.h"

namespace vela {
namespace {

// The receive handler fed chunk by chunk, as the port delivers them.
class ReceiveHandlerTest : public ::testing::Test {
 protected:
  ReceiveHandlerTest() : link(sim.port, sim.clock, status) {}

  void Pending(const Bytes& command) {
    link.exchange().PendingCommand = command;
    link.exchange().ReplyCount = 0;
    link.exchange().ReplyComplete = false;
  }
  bool Complete() const { return link.exchange().ReplyComplete; }

  test::SimulatedScanner sim;
  test::RecordingStatus status;
  ScannerLink link;
};

TEST_F(ReceiveHandlerTest, BytesWhileNothingIsPendingAreDropped) {
  // A nonzero count shows that OnReceive neither appends nor resets the count while no command is
  // pending.
  link.exchange().ReplyCount = 5;
  link.OnReceive("stray");
  EXPECT_EQ(link.exchange().ReplyCount, 5);
  EXPECT_FALSE(Complete());
}

TEST_F(ReceiveHandlerTest, SerialNumberSplitOneAndTwo) {
  Pending("SN");
  link.OnReceive("\x01");
  EXPECT_FALSE(Complete());
  // The serial number rule wants exactly three bytes in all, so one byte plus two more completes
  // it.
  link.OnReceive(MakeBytes({2, 3}));
  EXPECT_TRUE(Complete());
  link.OnReceive("\x04");  // one byte too many makes the rule false again
  EXPECT_FALSE(Complete());
}

TEST_F(ReceiveHandlerTest, AcknowledgementRulesMatchByPrefix) {
  // Both the bare code and the code followed by three address bytes complete on a single 'Z', so
  // the rule is picked by the command's leading code.
  for (const Bytes& command : {Bytes("SE"), "SE" + MakeBytes({7, 160, 0})}) {
    Pending(command);
    link.OnReceive("Z");
    EXPECT_TRUE(Complete()) << command.size();
  }
}

TEST_F(ReceiveHandlerTest, TerminatorAcrossChunksAndLaterChunkWithout255) {
  Pending("SC");
  // This chunk ends with only two 255s, too few for the terminator. The next chunk's four leading
  // 255s make a run of six across the chunk boundary.
  link.OnReceive(MakeBytes({1, 2, 3, 4, 5, 6, 255, 255}));
  EXPECT_FALSE(Complete());
  link.OnReceive(MakeBytes({255, 255, 255, 255, 9, 9}));  // bytes after the last 255 do not matter
  EXPECT_TRUE(Complete());
  link.OnReceive(MakeBytes({1}));  // a later chunk without 255 undoes it
  EXPECT_FALSE(Complete());
}

TEST_F(ReceiveHandlerTest, SixBytesOf255BeforeAnyRecordEndAnEmptyDownload) {
  Pending("SC");
  link.OnReceive(Bytes(6, '\xFF'));
  EXPECT_TRUE(Complete());
  EXPECT_EQ(link.exchange().ReplyCount, 6);
}

TEST_F(ReceiveHandlerTest, UploadProgressInThousandsRoundedHalfToEven) {
  struct Case {
    int bytes;
    const char* caption;  // nullptr: no caption
  };
  // 500 bytes is 0.5 thousand, which rounds to 0, so there is no caption. 1500 and 2500 both round
  // to 2, and 2501 goes to 3.
  const Case cases[] = {{400, nullptr},
                        {500, nullptr},
                        {1500, "Progress: Uploading:- 2"},
                        {2500, "Progress: Uploading:- 2"},
                        {2501, "Progress: Uploading:- 3"}};
  for (const Case& c : cases) {
    Pending("UP");
    status.captions.clear();
    link.OnReceive(Bytes(static_cast<std::size_t>(c.bytes), 'x'));
    if (c.caption == nullptr) {
      EXPECT_TRUE(status.captions.empty()) << c.bytes;
    } else {
      ASSERT_EQ(status.captions.size(), 1u) << c.bytes;
      EXPECT_EQ(status.captions.back(), c.caption);
    }
  }
}

TEST_F(ReceiveHandlerTest, BufferIsNeverWrittenPastItsEnd) {
  Pending("UP");
  // One byte short of capacity, plus one more byte, lands exactly on the capacity without
  // overflow. Only the byte after that sets ReplyOverflow, and the count stays put.
  link.OnReceive(Bytes(ExchangeState::kReplyCapacity - 1, 'x'));
  link.OnReceive("y");
  EXPECT_EQ(link.exchange().ReplyCount, static_cast<std::int32_t>(ExchangeState::kReplyCapacity));
  EXPECT_FALSE(link.exchange().ReplyOverflow);
  link.OnReceive("z");
  EXPECT_TRUE(link.exchange().ReplyOverflow);
  EXPECT_EQ(link.exchange().ReplyCount, static_cast<std::int32_t>(ExchangeState::kReplyCapacity));
  // Once the reply has overflowed, even a valid run of six 255s does not complete it.
  link.OnReceive(Bytes(6, '\xFF'));
  EXPECT_FALSE(Complete());
}

}  // namespace
}  // namespace vela
