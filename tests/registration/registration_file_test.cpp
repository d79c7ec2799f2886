/*
 * Pins the registration file's byte layout and how it is read and written through an AppFolder. A
 * record encodes as seven texts, each a two-byte little-endian length followed by that many bytes,
 * with the two-byte country number between County and PostCode. Decoding any bytes, whether cut,
 * damaged or random, yields the record they hold. The file tests run against a temp folder and
 * cover rewrites that leave an old tail, a huge file, a folder in the file's place and an
 * unreadable folder.
 */
#include "registration/registration_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>

#include "platform/file_app_folder.h"
#include "registration_record_printer.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

using namespace std::string_literals;

RegistrationRecord Ann() {
  RegistrationRecord record;
  record.OwnerName = "Ann";
  record.CountryNumber = 1;
  return record;
}

RegistrationRecord FullRecord() { return RegistrationRecord{"Jo", "1 Lane", "j@x.ie", "Cork", "Co", 84, "T12", "021"}; }

const Bytes kAnnBytes = MakeBytes(
    {0x03, 0x00, 0x41, 0x6E, 0x6E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});

// clang-format off
const Bytes kFullBytes = "\x02\x00" "Jo"
                         "\x06\x00" "1 Lane"
                         "\x06\x00" "j@x.ie"
                         "\x04\x00" "Cork"
                         "\x02\x00" "Co"
                         "\x54\x00"          // country 84
                         "\x03\x00" "T12"
                         "\x03\x00" "021"s;
// clang-format on

TEST(RegistrationRecordBytes, RecordsAndTheirBytesBothWays) {
  // Texts are stored byte for byte, so each single-byte character counts one in its length, and a
  // negative country round-trips.
  RegistrationRecord accented;
  accented.OwnerName = "Ren\xE9";  // é and £ in Windows-1252
  accented.PostCode = "\xA3";
  accented.CountryNumber = -2;

  const struct {
    const char* name;
    RegistrationRecord record;
    Bytes bytes;
  } cases[] = {
      {"Ann in country 1", Ann(), kAnnBytes},
      {"the empty record", RegistrationRecord{}, Bytes(16, '\0')},
      {"every field", FullRecord(), kFullBytes},
      {"single-byte characters beyond ASCII", accented,
       MakeBytes({4, 0, 'R', 'e', 'n', 0xE9, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 1, 0, 0xA3, 0, 0})},
  };
  // Every case is checked in both directions, encoding and decoding.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeRegistrationRecord(c.record), c.bytes);
    EXPECT_EQ(DecodeRegistrationRecord(c.bytes), c.record);
  }
}

TEST(RegistrationRecordBytes, TextsAreCutToTheLongestLengthTheFileCanHold) {
  RegistrationRecord record;
  // 70000 exceeds the largest two-byte length, 65535, so the encoder writes that length and keeps
  // only the first 65535 bytes.
  record.OwnerName = std::string(70000, 'a');
  const Bytes bytes = EncodeRegistrationRecord(record);
  EXPECT_EQ(bytes.substr(0, 2), MakeBytes({0xFF, 0xFF}));
  EXPECT_EQ(DecodeRegistrationRecord(bytes).OwnerName, std::string(65535, 'a'));
}

RegistrationRecord WithOwner(const std::string& name) {
  RegistrationRecord record;
  record.OwnerName = name;
  return record;
}

TEST(RegistrationRecordBytes, DamagedBytesReadAsTheRecordThatIsThere) {
  RegistrationRecord ownerToCountry = FullRecord();
  ownerToCountry.PostCode.clear();
  ownerToCountry.PhoneNumber.clear();
  RegistrationRecord ownerToCounty = ownerToCountry;
  ownerToCounty.CountryNumber = 0;
  RegistrationRecord cutPhone = FullRecord();
  cutPhone.PhoneNumber = "02";

  // Taking kFullBytes' offsets: 31 bytes end inside the country, which reads 0 with post code and
  // phone empty. At 32 bytes, country 84 survives. At 41, the phone's length says 3 but only "02"
  // remains. A length past the end takes whatever bytes are left, and bytes after the last text
  // are ignored.
  const struct {
    const char* name;
    Bytes bytes;
    RegistrationRecord record;
  } cases[] = {
      {"zero length", Bytes(), RegistrationRecord{}},
      {"half a length", MakeBytes({0x03}), RegistrationRecord{}},
      {"a length running past the end", MakeBytes({0x05, 0x00, 'A', 'n'}), WithOwner("An")},
      {"the largest length on a short file", MakeBytes({0xFF, 0xFF, 'A', 'n', 'n'}), WithOwner("Ann")},
      {"cut inside the country number", kFullBytes.substr(0, 31), ownerToCounty},
      {"cut after the country number", kFullBytes.substr(0, 32), ownerToCountry},
      {"cut inside the last text", kFullBytes.substr(0, 41), cutPhone},
      {"bytes after the record", kFullBytes + "old tail", FullRecord()},
      {"no text bytes at all", Bytes(3, '\xFF'), WithOwner("\xFF")},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeRegistrationRecord(c.bytes), c.record) << c.name;
}

// Neither decoded text sizes nor re-decoding may go beyond what the input bytes hold.
TEST(RegistrationRecordBytes, RandomBytesReadWithinTheirSize) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 5000; ++round) {
    // Small byte values make lengths that fit now and then.
    const int highest = round % 2 == 0 ? 255 : 8;
    // Inputs range from 0 to 47 bytes, so many end mid-field.
    Bytes bytes(random() % 48, '\0');
    for (char& b : bytes) b = static_cast<char>(random() % (highest + 1));

    const RegistrationRecord record = DecodeRegistrationRecord(bytes);
    const std::size_t textBytes = record.OwnerName.size() + record.AddressLine1.size() + record.EmailAddress.size() +
                                  record.City.size() + record.County.size() + record.PostCode.size() +
                                  record.PhoneNumber.size();
    // Every decoded text byte comes from the input, so together they cannot outnumber its bytes.
    ASSERT_LE(textBytes, bytes.size());
    // Re-encoding a decoded record and decoding again must give the same record, even when it came
    // from garbage.
    ASSERT_EQ(DecodeRegistrationRecord(EncodeRegistrationRecord(record)), record);
  }
}

class RegistrationFileTest : public ::testing::Test {
 protected:
  // value_or turns a missing file into a visibly wrong value instead of an exception from value().
  Bytes FileBytes() { return folder.read(kRegistrationFileName).value_or("<missing>"); }

  test::TempFolder dir;
  // folder is initialised from dir, which is declared above it and therefore built first.
  FileAppFolder folder{dir.path()};
};

TEST_F(RegistrationFileTest, WritesTheRecordAndReadsItBack) {
  EXPECT_EQ(ReadRegistrationFile(folder), RegistrationRecord{});  // no file yet

  ASSERT_TRUE(WriteRegistrationFile(folder, Ann()));
  EXPECT_EQ(FileBytes(), kAnnBytes);
  EXPECT_EQ(ReadRegistrationFile(folder), Ann());

  RegistrationRecord accented = FullRecord();
  accented.City = "S\xE9te";  // é and £ in Windows-1252
  accented.PostCode = "\xA3 1";
  ASSERT_TRUE(WriteRegistrationFile(folder, accented));
  // One byte per character, the length counting bytes.
  EXPECT_NE(FileBytes().find("\x04\x00S\xE9te"s), Bytes::npos);
  EXPECT_NE(FileBytes().find("\x03\x00\xA3 1"s), Bytes::npos);
  EXPECT_EQ(ReadRegistrationFile(folder), accented);
}

TEST_F(RegistrationFileTest, AShorterRecordLeavesTheOldTailBehindIt) {
  ASSERT_TRUE(WriteRegistrationFile(folder, FullRecord()));
  // Writes go over the old bytes without truncating. The shorter record replaces the start, and
  // the rest of the full record stays as a tail that the reader ignores after the seventh text.
  ASSERT_TRUE(WriteRegistrationFile(folder, Ann()));
  EXPECT_EQ(FileBytes(), kAnnBytes + kFullBytes.substr(kAnnBytes.size()));
  EXPECT_EQ(ReadRegistrationFile(folder), Ann());

  ASSERT_TRUE(WriteRegistrationFile(folder, FullRecord()));  // a longer record covers the tail again
  EXPECT_EQ(FileBytes(), kFullBytes);
}

// A file grown far past any record (here 1 GB, sparse) is read only as far
// as the longest record reaches; a rewrite keeps the old bytes up to there
// and drops the rest, which no record can reach.
TEST_F(RegistrationFileTest, AFileLargerThanAnyRecordIsReadOnlyAsFarAsARecordReaches) {
  // Seven texts at the largest length plus the country: 7 × (2 + 65535) + 2 = 458761 bytes.
  constexpr std::uintmax_t kLongestRecord = 7 * (2 + 65535) + 2;
  const auto path = dir.path() / kRegistrationFileName;
  ASSERT_TRUE(WriteRegistrationFile(folder, FullRecord()));
  std::filesystem::resize_file(path, std::uintmax_t{1} << 30);

  EXPECT_EQ(ReadRegistrationFile(folder), FullRecord());
  ASSERT_TRUE(WriteRegistrationFile(folder, Ann()));
  // The rewrite cuts the 1 GB file back to exactly the longest record's size.
  EXPECT_EQ(std::filesystem::file_size(path), kLongestRecord);
  const Bytes kept = FileBytes();
  EXPECT_EQ(kept.substr(0, kFullBytes.size()), kAnnBytes + kFullBytes.substr(kAnnBytes.size()));
  EXPECT_EQ(ReadRegistrationFile(folder), Ann());
}

TEST_F(RegistrationFileTest, AFolderInTheFilesPlaceReadsEmptyAndStays) {
  // A directory named like the file: reading it gives the empty record, and writing fails and
  // leaves the directory in place.
  std::filesystem::create_directory(dir.path() / kRegistrationFileName);
  EXPECT_EQ(ReadRegistrationFile(folder), RegistrationRecord{});
  EXPECT_FALSE(WriteRegistrationFile(folder, Ann()));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / kRegistrationFileName));
  EXPECT_EQ(ReadRegistrationFile(folder), RegistrationRecord{});
}

// A folder whose files cannot be read or written at all.
class BrokenFolder : public AppFolder {
 public:
  std::optional<Bytes> read(const std::string&) override { return std::nullopt; }
  std::optional<Bytes> readStart(const std::string&, std::size_t) override { return std::nullopt; }
  bool write(const std::string&, const Bytes&) override { return false; }
  bool append(const std::string&, const Bytes&) override { return false; }
  // exists reports true while every read fails, so the file looks present yet cannot be read.
  bool exists(const std::string&) override { return true; }
  bool remove(const std::string&) override { return false; }
  std::vector<std::string> names() override { return {}; }
  std::string fullPath(const std::string& name) override { return name; }
};

TEST(RegistrationFile, AnUnreadableFileReadsEmptyAndAFailedWriteIsReported) {
  BrokenFolder folder;
  EXPECT_EQ(ReadRegistrationFile(folder), RegistrationRecord{});
  EXPECT_FALSE(WriteRegistrationFile(folder, Ann()));
}

}  // namespace
}  // namespace vela
