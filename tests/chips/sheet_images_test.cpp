#include "chips/sheet_images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/app_state.h"

namespace vela {
namespace {

Bytes Hex(std::initializer_list<int> bytes) { return MakeBytes(bytes); }

TEST(BuildSheetImages, OneRecordPerRowWithItsLabelAddress) {
  struct Case {
    std::string chipNumber;
    Bytes record;  // the row's record, its label 3 bytes long and first
  };
  const Case cases[] = {
      {"724098100852272", Hex({0xB5, 0x16, 0xD7, 0x44, 0x36, 0x30, 0x10, 0x00, 0x00})},
      // A leading 0 byte (country codes 0 to 3) is stored as 255.
      {"000000000000000", Hex({0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00})},
      {"003000000000001", Hex({0xFF, 0xC0, 0x00, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00})},
      {"004000000000001", Hex({0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00})},
      // The largest national number a record holds: 2^38 - 1.
      {"999274877906943", Hex({0xF9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x00})},
      // Numbers are read leniently: blanks are ignored, "&H" is hexadecimal.
      {"964 000 000 000 001", Hex({0xF1, 0x00, 0x00, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00})},
      {"&HF000000000000", Hex({0x03, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00})},
      {"96", Hex({0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chipNumber);
    const SheetImages images = BuildSheetImages({"Bob", "Lucky Star"}, {c.chipNumber, "964000000000001"});
    ASSERT_EQ(images.chipImage.size(), 18u);
    EXPECT_EQ(images.chipImage.substr(0, 9), c.record);
    // The second label starts right after the first and its 0 byte.
    EXPECT_EQ(images.chipImage.substr(15, 3), AddressBytes(0x100004));
    EXPECT_EQ(images.labelImage, Bytes("Bob\0Lucky Star\0", 15));
    EXPECT_EQ(images.unfitRows, 0u);
    EXPECT_EQ(images.rowsLeftOut, 0u);
  }
}

TEST(BuildSheetImages, ChipNumbersWithoutARecordFormAreSkippedAndCounted) {
  const std::vector<std::string> unfit = {
      "999274877906944",    // national number 2^38
      "964999999999999",    // national number above 2^38
      "-12000000000001",    // negative country code
      "2E3000000000001",    // country code 2000
      "1.5000000000001",    // country code 1.5
      "964000000000001.5",  // national number with a fraction
      "964-000000000001",   // negative national number
  };
  std::vector<std::string> labels{"First"};
  std::vector<std::string> numbers{"964000000000001"};
  for (const std::string& number : unfit) {
    labels.push_back("Unfit " + number);
    numbers.push_back(number);
  }
  labels.push_back("Last");
  numbers.push_back("964000000000002");

  const SheetImages images = BuildSheetImages(labels, numbers);

  EXPECT_EQ(images.unfitRows, unfit.size());
  EXPECT_EQ(images.rowsLeftOut, 0u);
  EXPECT_EQ(images.labelImage, Bytes("First\0Last\0", 11));
  ASSERT_EQ(images.chipImage.size(), 18u);
  EXPECT_EQ(images.chipImage.substr(15, 3), AddressBytes(0x100006));
}

TEST(BuildSheetImages, EntriesWithoutLabelOrNumberArePassedOver) {
  const SheetImages images = BuildSheetImages({"", "Bob", "Alf", "", "Kim"},
                                              {"964000000000001", "", "964000000000003", "", "964000000000005"});
  EXPECT_EQ(images.labelImage, Bytes("Alf\0Kim\0", 8));
  ASSERT_EQ(images.chipImage.size(), 18u);
  EXPECT_EQ(images.chipImage.substr(5, 1), Hex({3}));
  EXPECT_EQ(images.chipImage.substr(14, 1), Hex({5}));
  EXPECT_EQ(images.unfitRows, 0u);
}

TEST(BuildSheetImages, StopsAtTheLastWholeRecordThatFits) {
  struct Case {
    std::string name;
    std::vector<std::string> labels;
    std::size_t records;
    std::size_t labelBytes;
    std::size_t rowsLeftOut;
  };
  const std::string longLabel(32767, 'x');
  // 100,001 rows: the chip table holds 100,000 records of 9 bytes.
  std::vector<std::string> manyRows(kSheetRows, "A");
  // Labels of 32,768 bytes with their 0 byte: 54 fit, the 55th does not, and
  // the short label after it is left out as well.
  std::vector<std::string> longLabels(55, longLabel);
  longLabels.push_back("B");
  std::vector<std::string> exactFit(54, longLabel);
  exactFit.push_back(std::string(1800001 - 54 * 32768 - 1, 'y'));

  const Case cases[] = {
      {"chip table full", manyRows, 100000, 200000, 1},
      {"label table full", longLabels, 54, 54 * 32768, 2},
      {"label table filled exactly", exactFit, 55, 1800001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> numbers(c.labels.size(), "964000000000001");
    const SheetImages images = BuildSheetImages(c.labels, numbers);
    EXPECT_EQ(images.chipImage.size(), c.records * 9);
    EXPECT_EQ(images.labelImage.size(), c.labelBytes);
    EXPECT_EQ(images.rowsLeftOut, c.rowsLeftOut);
    EXPECT_LE(images.chipImage.size(), kChipImageSize);
    EXPECT_LE(images.labelImage.size(), kLabelImageSize);
  }
}

}  // namespace
}  // namespace vela
