/*
 * Tests ReadLostListReply, which turns the reply bytes held in an ExchangeState into the host's
 * lost list. Each reply is a run of 7-byte entries, usually ending in the 6-byte terminator. The
 * first test pre-fills the list with 5s and checks three things: entries land at positions from 0,
 * an all-zero entry reads back as value 0, and every position past LostListCount ends up -1 with
 * status 0. The second test checks that a reply with more entries than kLostListSlots returns
 * false and leaves the state as it was, while exactly kLostListSlots entries are accepted.
 */
#include "scanner_memory/lost_list_readback.h"

#include <gtest/gtest.h>

#include "scanner_memory/lost_entry.h"

namespace vela {
namespace {

const Bytes kTerminator(6, '\xFF');

// Only the first ReplyCount bytes of the buffer count as the reply, so the rest of the buffer
// needs no clearing.
void SetReply(ExchangeState& exchange, const Bytes& reply) {
  std::copy(reply.begin(), reply.end(), exchange.ReplyBuffer.begin());
  exchange.ReplyCount = static_cast<std::int32_t>(reply.size());
}

TEST(LostListReadbackTest, EntriesGoToPositionsFromZeroAndTheRestIsNeverWritten) {
  struct Case {
    const char* name;
    Bytes reply;
    std::vector<LostEntry> entries;
  };
  const Bytes first = MakeBytes({241, 0x00, 0x07, 0x5B, 0xCD, 0x15, 3});  // 964000123456789
  const Bytes second = MakeBytes({255, 64, 0, 0, 0, 9, 200});             // 001000000000009
  const Bytes hole = MakeBytes({0, 0, 0, 0, 0, 0, 0});
  const Case cases[] = {
      {"only the terminator", kTerminator, {}},
      {"entries and a hole",
       first + hole + second + kTerminator,
       {{964000123456789.0, 3}, {0, 0}, {1000000000009.0, 200}}},
      // An entry counts while at least one byte follows it.
      {"an entry and one more byte", first + "\xFF", {{964000123456789.0, 3}}},
      {"an entry and nothing after it", first, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExchangeState exchange;
    SetReply(exchange, c.reply);
    LostListState lost;
    // The filler 5 differs from both -1 and 0, so any position the reader skips fails the checks
    // below.
    std::fill(lost.LostList.begin(), lost.LostList.end(), 5.0);
    std::fill(lost.LostStatus.begin(), lost.LostStatus.end(), 5);

    ASSERT_TRUE(ReadLostListReply(exchange, lost));
    ASSERT_EQ(lost.LostListCount, static_cast<std::int32_t>(c.entries.size()));
    for (std::size_t p = 0; p < c.entries.size(); ++p) {
      EXPECT_EQ((LostEntry{lost.LostList[p], lost.LostStatus[p]}), c.entries[p]) << p;
    }
    // Positions past the count must be reset, not left holding values from an earlier list.
    EXPECT_TRUE(
        std::all_of(lost.LostList.begin() + lost.LostListCount, lost.LostList.end(), [](double v) { return v == -1; }));
    EXPECT_TRUE(std::all_of(lost.LostStatus.begin() + lost.LostListCount, lost.LostStatus.end(),
                            [](std::int16_t s) { return s == 0; }));
  }
}

TEST(LostListReadbackTest, AReplyLongerThanTheHostListChangesNothing) {
  ExchangeState exchange;
  const std::size_t entries = kLostListSlots + 1;
  // kLostListSlots + 1 entries of 0x01 bytes, one more than the host list can hold.
  SetReply(exchange, Bytes(entries * 7, '\x01') + kTerminator);
  LostListState lost;
  lost.LostListCount = 12;
  lost.LostList[3] = 42;

  EXPECT_FALSE(ReadLostListReply(exchange, lost));
  EXPECT_EQ(lost.LostListCount, 12);
  EXPECT_EQ(lost.LostList[3], 42);
  // Position 4 keeps its initial 0, so not even a prefix of the oversized reply was stored.
  EXPECT_EQ(lost.LostList[4], 0);

  // One entry fewer fits exactly.
  SetReply(exchange, Bytes(kLostListSlots * 7, '\x01') + kTerminator);
  EXPECT_TRUE(ReadLostListReply(exchange, lost));
  EXPECT_EQ(lost.LostListCount, static_cast<std::int32_t>(kLostListSlots));
}

}  // namespace
}  // namespace vela
