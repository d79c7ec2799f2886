/*
 * Checks the byte layout of the lost-list cache file that EncodeCacheFile writes and
 * DecodeCacheFile reads back. Each field sits at a fixed offset in little-endian order, and a
 * round trip restores the same state. Decoding is all or nothing: a file cut short anywhere
 * returns false and leaves the target untouched, while bytes after the last field are ignored.
 * Each organisation text carries a two-byte length, so an empty one takes two zero bytes and a
 * long one is cut to 65535 bytes.
 */
#include "scanner_memory/cache_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace vela {
namespace {

using Layout = CacheFileLayout;

// Little-endian bytes of a value, as the file holds them.
template <typename T>
Bytes LittleEndian(T value) {
  Bytes bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

std::unique_ptr<LostListState> FilledCache() {
  auto lost = std::make_unique<LostListState>();
  lost->CacheTimeStamp = 1700000000;
  lost->LostList[0] = 826000000000123;
  lost->LostList[1] = 0;
  lost->LostList[2] = -1;
  // Index 250000 is the last LostList entry, 3100 the last SavedChipValues entry and 256 the last
  // organisation slot. This checks the layout at the far end of each array.
  lost->LostList[250000] = 1023274877906943;
  lost->LostStatus[0] = 7;
  lost->LostStatus[250000] = -2;
  lost->SavedChipValues[0] = 964000123456789;
  lost->SavedChipValues[3100] = 42;
  // 250001 is 0x3D091, which the file stores as the bytes 0x91 0xD0 0x03 0x00.
  lost->LostListCount = 250001;
  lost->OrganisationSlots[0] = "Chip Sentinel 01632 960471";
  lost->OrganisationSlots[256] = "last";
  return lost;
}

TEST(CacheFile, FieldsLieAtTheirOffsetsLittleEndian) {
  const auto lost = FilledCache();
  const Bytes file = EncodeCacheFile(*lost);

  // Each offset follows from the sizes before it. LostList[250000] sits at 8 + 250000 * 8 =
  // 2000008, and its 250001 doubles end at 2000016, where LostStatus begins. SavedChipValues
  // starts after 250001 two-byte statuses, at 2500018. Slot 0's 2 + 26 bytes move slot 1 to
  // 2524830 + 28 = 2524858.
  const struct {
    const char* field;
    std::size_t offset;
    Bytes bytes;
  } fields[] = {
      {"CacheTimeStamp", 0, LittleEndian(1700000000.0)},
      {"LostList[0]", 8, LittleEndian(826000000000123.0)},
      {"LostList[1]", 16, LittleEndian(0.0)},
      {"LostList[2]", 24, LittleEndian(-1.0)},
      {"LostList[250000]", 2000008, LittleEndian(1023274877906943.0)},
      {"LostStatus[0]", 2000016, LittleEndian(std::int16_t{7})},
      {"LostStatus[250000]", 2500016, MakeBytes({0xFE, 0xFF})},
      {"SavedChipValues[0]", 2500018, LittleEndian(964000123456789.0)},
      {"SavedChipValues[3100]", 2524818, LittleEndian(42.0)},
      {"LostListCount", 2524826, MakeBytes({0x91, 0xD0, 0x03, 0x00})},
      {"OrganisationSlots[0]", 2524830, MakeBytes({26, 0}) + "Chip Sentinel 01632 960471"},
      {"OrganisationSlots[1]", 2524858, MakeBytes({0, 0})},
      {"OrganisationSlots[256]", 2524858 + 255 * 2, MakeBytes({4, 0}) + "last"},
  };
  for (const auto& f : fields) EXPECT_EQ(file.substr(f.offset, f.bytes.size()), f.bytes) << f.field;
  // Slot 256 ends the file: its offset, plus 2 length bytes, plus 4 text bytes.
  EXPECT_EQ(file.size(), 2524858u + 255 * 2 + 6);

  LostListState read;
  ASSERT_TRUE(DecodeCacheFile(file, read));
  EXPECT_EQ(read.CacheTimeStamp, lost->CacheTimeStamp);
  EXPECT_EQ(read.LostList, lost->LostList);
  EXPECT_EQ(read.LostStatus, lost->LostStatus);
  EXPECT_EQ(read.SavedChipValues, lost->SavedChipValues);
  EXPECT_EQ(read.LostListCount, lost->LostListCount);
  EXPECT_EQ(read.OrganisationSlots, lost->OrganisationSlots);
}

TEST(CacheFile, EmptyOrganisationTextsAreTwoZeroBytesEach) {
  const Bytes file = EncodeCacheFile(LostListState());
  // An empty state gives the smallest file, with its 257 empty texts taking 257 * 2 = 514 zero
  // bytes.
  ASSERT_EQ(file.size(), Layout::kSmallestSize);
  EXPECT_EQ(file.substr(Layout::kOrganisationsOffset), Bytes(514, '\0'));
  // The longest text a length field can announce; anything beyond is cut.
  LostListState lost;
  lost.OrganisationSlots[3] = std::string(70000, 'x');
  LostListState read;
  ASSERT_TRUE(DecodeCacheFile(EncodeCacheFile(lost), read));
  EXPECT_EQ(read.OrganisationSlots[3], std::string(65535, 'x'));
}

// A cache cut short anywhere is no cache: reading it changes nothing. Bytes
// after the last field do not matter.
TEST(CacheFile, AFileCutShortIsNotReadAndLeavesTheListAlone) {
  const auto lost = FilledCache();
  const Bytes file = EncodeCacheFile(*lost);
  // The cuts fall inside the first field, at field boundaries, and halfway through the 26-byte
  // first organisation text. kSmallestSize itself is still short here, because this file's first
  // text adds 26 bytes.
  std::vector<std::size_t> lengths = {0,
                                      1,
                                      7,
                                      8,
                                      Layout::kLostStatusOffset,
                                      Layout::kCountOffset + 3,
                                      Layout::kOrganisationsOffset,
                                      Layout::kSmallestSize - 1,
                                      Layout::kSmallestSize,
                                      Layout::kOrganisationsOffset + 2 + 25,
                                      file.size() - 1};
  // A fixed seed keeps the 40 random cut points the same on every run.
  std::mt19937 random(12);
  std::uniform_int_distribution<std::size_t> anywhere(0, file.size() - 1);
  for (int i = 0; i < 40; ++i) lengths.push_back(anywhere(random));

  for (std::size_t length : lengths) {
    // These values differ from the file's, so any field overwritten before the failure would show.
    LostListState kept;
    kept.CacheTimeStamp = 5;
    kept.LostList[0] = 9;
    kept.LostListCount = 1;
    EXPECT_FALSE(DecodeCacheFile(file.substr(0, length), kept)) << length;
    EXPECT_EQ(kept.CacheTimeStamp, 5) << length;
    EXPECT_EQ(kept.LostList[0], 9) << length;
    EXPECT_EQ(kept.LostListCount, 1) << length;
  }
  LostListState read;
  // Trailing bytes are accepted, and the last slot is still read from its place.
  EXPECT_TRUE(DecodeCacheFile(file + "trailing", read));
  EXPECT_EQ(read.OrganisationSlots[256], "last");
}

TEST(CacheFile, IsNamedAfterTheSerialNumber) {
  // The serial number is zero-padded to eight digits between a fixed prefix and extension.
  EXPECT_EQ(CacheFileName(12345), "CSM00012345.csf");
  EXPECT_EQ(CacheFileName(16777215), "CSM16777215.csf");
}

}  // namespace
}  // namespace vela
