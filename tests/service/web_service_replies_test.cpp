/*
 * Checks three parsers of web service replies. LostReplyAccepted decides whether a reply and its
 * server time can be used. DecodeLostListChanges turns a reply of eight-byte records into added
 * numbers, each with a status, and removed numbers, throwing WebServiceError on a malformed reply.
 * ApplyOrganisationReply spreads a '|'-separated text reply over a vector of organisation slots.
 * The tests are table-driven or build replies with Records, then compare results or expect the
 * exception.
 */
#include "service/web_service_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/web_service_error.h"
#include "state/app_state.h"

namespace vela {
namespace {

// Concatenates each record's bytes in order, so n eight-byte records make an 8n-byte reply.
Bytes Records(std::initializer_list<std::initializer_list<int>> records) {
  Bytes reply;
  for (const auto& record : records) reply += MakeBytes(record);
  return reply;
}

// A reply passes only with a server time above zero, at least eight bytes, and no leading "<HTML>"
// in exactly that case. So "<html>", "<HTM" and " <HTML>" pass, while "<HTML><BODY>" fails despite
// its twelve bytes.
TEST(LostReplyAccepted, NeedsAPositiveServerTimeARecordAndNoErrorPage) {
  const struct {
    double serverTime;
    Bytes reply;
    bool accepted;
  } cases[] = {
      {1700000000, Bytes(8, '\x01'), true},  {1, Bytes(16, '\x01'), true},
      {1700000000, Bytes(7, '\x01'), false}, {1700000000, "", false},
      {0, Bytes(8, '\x01'), false},          {-5, Bytes(8, '\x01'), false},
      {1700000000, "<HTML><BODY>", false},   {1700000000, "<HTML>\x01\x02", false},
      {1700000000, "<html><body>", true},    {1700000000, "<HTM\x01\x02\x03\x04", true},
      {1700000000, " <HTML>\x01\x02", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LostReplyAccepted(c.serverTime, c.reply), c.accepted) << c.serverTime << " \"" << c.reply << '"';
  }
}

TEST(DecodeLostListChanges, SortsRecordsIntoAddedAndRemovedNumbers) {
  const Bytes reply = Records({
      {0xF6, 0x40, 0, 0, 0, 0x7B, 1, 7},              // 985000000000123 added, status 7
      {0xF6, 0x40, 0, 0, 0, 0x7C, 0, 9},              // action 0: skipped
      {0xF6, 0x40, 0, 0, 0, 0x7D, 100, 0},            // removed ("d")
      {0xFF, 0x40, 0, 0, 0, 0x05, 2, 0xFF},           // country 1 (255 reads as 0), added, status 255
      {0xF6, 0x40, 0, 0, 0, 0x7E, 102, 0},            // removed ("f")
      {0xF6, 0x40, 0, 0, 0, 0x7F, 3, 0},              // other actions: skipped
      {0xF6, 0x40, 0, 0, 0, 0x80, 101, 0},            //
      {0xF6, 0x40, 0, 0, 0, 0x81, 255, 0},            //
      {0x00, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0x42},  // largest identifier, country 0
      {0xFF, 0x00, 0x12, 0x34, 0x56, 0x78, 100, 0},   // country 0
  });
  // Both lists keep reply order, and skipped records leave no gap, so the ninth record becomes
  // AddedNumbers[2].
  const LostListChanges changes = DecodeLostListChanges(reply);

  ASSERT_EQ(changes.AddedNumbers.size(), 3u);
  EXPECT_EQ(changes.AddedNumbers[0].value, 985000000000123.0);
  EXPECT_EQ(changes.AddedNumbers[0].status, 7);
  EXPECT_EQ(changes.AddedNumbers[1].value, 1000000000005.0);
  EXPECT_EQ(changes.AddedNumbers[1].status, 255);
  EXPECT_EQ(changes.AddedNumbers[2].value, 274877906943.0);
  EXPECT_EQ(changes.AddedNumbers[2].status, 0x42);
  EXPECT_EQ(changes.RemovedNumbers, (std::vector<double>{985000000000125.0, 985000000000126.0, 305419896.0}));
}

TEST(DecodeLostListChanges, RejectsAReplyThatIsNoWholeNumberOfRecords) {
  // Any length that is not a multiple of eight throws, even a single byte; 24 bytes, three whole
  // records, decode.
  for (std::size_t length : {1u, 7u, 9u, 15u, 17u}) {
    EXPECT_THROW(DecodeLostListChanges(Bytes(length, '\x01')), WebServiceError) << length;
  }
  EXPECT_NO_THROW(DecodeLostListChanges(Bytes(24, '\x01')));
}

TEST(DecodeLostListChanges, RejectsMoreNumbersThanTheLostListHolds) {
  const Bytes added = MakeBytes({0xF6, 0x40, 0, 0, 0, 0x7B, 1, 0});
  Bytes reply;
  // Exactly kLostListSlots added records fill the list; one more makes the decoder throw rather
  // than drop the extra record.
  for (std::size_t i = 0; i < kLostListSlots; ++i) reply += added;
  EXPECT_EQ(DecodeLostListChanges(reply).AddedNumbers.size(), kLostListSlots);
  EXPECT_THROW(DecodeLostListChanges(reply + added), WebServiceError);
}

TEST(ApplyOrganisationReply, FillsSlotsFromPairsOfFields) {
  // Slot 0 becomes kMakerContactText even for an empty reply. Fields pair up as "first second"
  // from slot 1 on, and a field without a partner is dropped. '+' reads as a space, %XX is decoded
  // and a lone "%" is kept. "a%7Cb|c" gives "a b", so a decoded '|' splits like a typed one. The
  // 40-character pair is cut to its first 31 characters.
  const struct {
    std::string reply;
    std::vector<std::string> organisationSlots;  // organisationSlots 0..3 afterwards
  } cases[] = {
      {"North Vets|01632 960001|Orphan", {kMakerContactText, "North Vets 01632 960001", "old2", "old3"}},
      {"Royal Veterinary College|01632 960000 x9",  // a pair of 40 characters
       {kMakerContactText, "Royal Veterinary College 01632 ", "old2", "old3"}},
      {"Vet+Clinic|01632+960000|%41%42|x%", {kMakerContactText, "Vet Clinic 01632 960000", "AB x%", "old3"}},
      {"a|b|c|d|e|f", {kMakerContactText, "a b", "c d", "e f"}},
      {"a%7Cb|c", {kMakerContactText, "a b", "old2", "old3"}},
      {"|", {kMakerContactText, " ", "old2", "old3"}},
      {"", {kMakerContactText, "old1", "old2", "old3"}},
  };
  for (const auto& c : cases) {
    // Slot 4 is checked separately: no case writes past the slot of its last pair.
    std::vector<std::string> organisationSlots = {"old0", "old1", "old2", "old3", "old4"};
    ApplyOrganisationReply(c.reply, organisationSlots);
    EXPECT_EQ(std::vector<std::string>(organisationSlots.begin(), organisationSlots.begin() + 4), c.organisationSlots)
        << '"' << c.reply << '"';
    EXPECT_EQ(organisationSlots[4], "old4");
  }
}

TEST(ApplyOrganisationReply, IgnoresPairsBeyondTheLastSlot) {
  // Three slots hold slot 0 and two pairs; "c 3" and "d 4" are ignored rather than growing the
  // vector.
  std::vector<std::string> organisationSlots(3);
  ApplyOrganisationReply("a|1|b|2|c|3|d|4", organisationSlots);
  EXPECT_EQ(organisationSlots, (std::vector<std::string>{kMakerContactText, "a 1", "b 2"}));
}

}  // namespace
}  // namespace vela
