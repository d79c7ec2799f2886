/*
 * Checks how sync download turns six-byte scanner records into chip texts and numeric values, and
 * how a whole reply is stored in the session. The first test decodes single records with
 * DecodeSyncScanRecord. The second fills ReplyBuffer and ReplyCount as an exchange would, then
 * expects StoreSyncDownload to return the texts and to put each one a slot later in
 * DownloadedChips than its value in DownloadedChipValues.
 */
#include "sessions/sync_download.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/bytes.h"

namespace vela {
namespace {

TEST(SyncDownload, RecordsGiveIsoOrHexadecimalTextsAndTheirValues) {
  const struct {
    ScanRecord record;  // r0..r5 as the scanner sends them
    const char* text;
    double value;
  } cases[] = {
      {{0x15, 0xCD, 0x5B, 0x07, 0x00, 241}, "964000123456789", 964000123456789},
      {{0x7B, 0, 0, 0, 0x40, 1}, "005000000000123", 5000000000123},
      // r5 of 255 and 0: the hexadecimal text; 255 reads as country bits 0.
      {{5, 4, 3, 2, 0x41, 255}, "4102030405", 1004328719365},
      {{5, 4, 3, 2, 0x41, 0}, "4102030405", 1004328719365},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}, "FFFFFFFFFF", 3274877906943},
      // Country 1000 and more: a 16-character text.
      {{1, 0, 0, 0, 0, 250}, "1000000000000001", 1000000000000001},
  };
  // Values are compared exactly as doubles; even the 16-digit 1000000000000001 is below 2^53, so
  // it is held without rounding.
  for (const auto& c : cases) {
    const DecodedChip chip = DecodeSyncScanRecord(c.record);
    EXPECT_EQ(chip.text, c.text);
    EXPECT_EQ(chip.value, c.value) << c.text;
  }
}

TEST(SyncDownload, TheKthRecordGoesToTextKAndValueKMinusOne) {
  ExchangeState reply;
  // Two records, then an all-0xFF one with r5 of 255; that last yields no chip, so text slot 3
  // stays empty.
  const Bytes records = MakeBytes({0x15, 0xCD, 0x5B, 0x07, 0x00, 241, 5, 4, 3, 2, 0x41, 255}) + Bytes(6, '\xFF');
  std::copy(records.begin(), records.end(), reply.ReplyBuffer.begin());
  reply.ReplyCount = static_cast<std::int32_t>(records.size());
  SessionState session;
  // A third chip's value would land in slot 2; presetting it shows that StoreSyncDownload leaves
  // it alone.
  session.DownloadedChipValues[2] = 77;  // beyond the download: kept

  EXPECT_EQ(StoreSyncDownload(reply, session), (std::vector<std::string>{"964000123456789", "4102030405"}));
  EXPECT_EQ(session.DownloadedChips[0], "");
  EXPECT_EQ(session.DownloadedChips[1], "964000123456789");
  EXPECT_EQ(session.DownloadedChips[2], "4102030405");
  EXPECT_EQ(session.DownloadedChips[3], "");
  EXPECT_EQ(session.DownloadedChipValues[0], 964000123456789);
  EXPECT_EQ(session.DownloadedChipValues[1], 1004328719365);
  EXPECT_EQ(session.DownloadedChipValues[2], 77);
}

}  // namespace
}  // namespace vela
