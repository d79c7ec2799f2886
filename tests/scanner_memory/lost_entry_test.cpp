#include "scanner_memory/lost_entry.h"

#include <gtest/gtest.h>

#include <limits>

#include "memory_writer_rig.h"

namespace vela {
namespace {

using test::MemoryWriterRig;

struct EntryCase {
  std::string chipNumber;
  std::int16_t status;
  LostEntryBytes bytes;
};

TEST(LostEntryTest, EncodesCountryIdentifierAndStatusAndReadsThemBack) {
  const EntryCase cases[] = {
      {"964000123456789", 3, {241, 0x00, 0x07, 0x5B, 0xCD, 0x15, 3}},
      // Country bits 1..0 above identifier bits 37..32.
      {"250274877906943", 200, {62, 2 * 64 + 63, 0xFF, 0xFF, 0xFF, 0xFF, 200}},
      {"007000000000001", 0, {1, 3 * 64, 0, 0, 0, 1, 0}},
      // Countries 0 to 3 have country bits 9..2 of 0: stored as 255.
      {"000000000000001", 1, {255, 0, 0, 0, 0, 1, 1}},
      {"001000000000000", 1, {255, 64, 0, 0, 0, 0, 1}},
      {"002000000000256", 9, {255, 128, 0, 0, 1, 0, 9}},
      {"003274877906943", 0, {255, 255, 255, 255, 255, 255, 0}},
      // The empty entry keeps its zeros, with whatever status it is given.
      {"000000000000000", 0, {0, 0, 0, 0, 0, 0, 0}},
      {"000000000000000", 7, {0, 0, 0, 0, 0, 0, 7}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.chipNumber);
    const LostEntryBytes bytes = EncodeLostEntry(ParseChipNumber(c.chipNumber), c.status);
    EXPECT_EQ(bytes, c.bytes);
    const LostEntry back = DecodeLostEntry(bytes.data());
    EXPECT_EQ(ChipNumberText(LostEntryChip(back.value)), c.chipNumber);
    EXPECT_EQ(back.status, c.status);
  }
}

TEST(LostEntryTest, ChipOfAListValue) {
  const std::pair<double, const char*> cases[] = {
      {964000123456789.0, "964000123456789"},
      {1e12 + 5, "001000000000005"},
      {0, "000000000000000"},
      {-1, "000000000000000"},                   // a position never written
      {1023274877906943.0, "1023274877906943"},  // the largest country and identifier
      // Values no entry holds, as a damaged cache file gives them: never
      // some other chip.
      {1024e12, "000000000000000"},
      {826e12 + 274877906944.0, "000000000000000"},
      {1.51771e+82, "000000000000000"},
      {std::numeric_limits<double>::infinity(), "000000000000000"},
      {std::numeric_limits<double>::quiet_NaN(), "000000000000000"},
  };
  for (const auto& [value, chipNumber] : cases) EXPECT_EQ(ChipNumberText(LostEntryChip(value)), chipNumber) << value;
}

struct WriteCase {
  std::int32_t position;
  std::vector<Bytes> commands;  // what goes to the scanner, without CR
};

// Bytes of chip 964000123456789 with status 3.
const Bytes kEntry = MakeBytes({241, 0x00, 0x07, 0x5B, 0xCD, 0x15, 3});

Bytes Write(int a2, int a1, int a0, std::initializer_list<int> data) {
  return "WR" + MakeBytes({a2, a1, a0}) + MakeBytes(data);
}

TEST(LostEntryTest, WritesOneCommandInsideAPageAndTwoAcrossAPageEnd) {
  const WriteCase cases[] = {
      // Address 252: four bytes up to the page end, three at the next page.
      {36,
       {Write(0, 0, 252, {241, 0x00, 0x07, 0x5B, 255, 255, 255}), Write(0, 1, 0, {0xCD, 0x15, 3, 255, 255, 255, 255})}},
      // Address 1785 = 6 x 256 + 249: the last byte is the page's last.
      {255, {Write(0, 6, 249, {241, 0x00, 0x07, 0x5B, 0xCD, 0x15, 3})}},
      // Address 1274 = 4 x 256 + 250: six bytes, then one.
      {182,
       {Write(0, 4, 250, {241, 0x00, 0x07, 0x5B, 0xCD, 0x15, 255}), Write(0, 5, 0, {3, 255, 255, 255, 255, 255, 255})}},
      // Address 4095: one byte, then six in the next sector.
      {585,
       {Write(0, 15, 255, {241, 255, 255, 255, 255, 255, 255}),
        Write(0, 16, 0, {0x00, 0x07, 0x5B, 0xCD, 0x15, 3, 255})}},
      {0, {Write(0, 0, 0, {241, 0x00, 0x07, 0x5B, 0xCD, 0x15, 3})}},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.position);
    MemoryWriterRig rig;
    // Neighbours all round, so that a byte landing in the wrong place shows.
    std::vector<LostEntry> list;
    for (int p = 0; p < 700; ++p) list.push_back({964000000000000.0 + p, static_cast<std::int16_t>(p % 256)});
    rig.StoreList(list);
    const std::uint32_t address = LostEntryAddress(c.position);
    rig.device().storeMemory(address, Bytes(7, '\xFF'));
    std::vector<std::uint8_t> expected = rig.device().memory();
    std::copy(kEntry.begin(), kEntry.end(), expected.begin() + address);

    EXPECT_FALSE(WriteLostEntry(*rig.link, c.position, ParseChipNumber("964000123456789"), 3));
    EXPECT_EQ(rig.device().commands(), c.commands);
    EXPECT_TRUE(rig.device().memory() == expected) << "flash differs outside the entry or in it";
  }
}

TEST(LostEntryTest, AFailedHeadStopsTheEntry) {
  MemoryWriterRig rig;
  rig.device().stopAnsweringAt("WR");
  EXPECT_TRUE(WriteLostEntry(*rig.link, 36, ParseChipNumber("964000123456789"), 3));
  EXPECT_EQ(rig.device().commands().size(), 1u);
}

}  // namespace
}  // namespace vela
