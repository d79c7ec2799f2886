#include "common/chip_number.h"

#include <gtest/gtest.h>

namespace vela {
namespace {

TEST(DecodeScanRecord, FormsTextAndValueByKindOfRecord) {
  struct Case {
    ScanRecord record;  // r0..r5
    const char* text;
    double value;
  };
  const Case cases[] = {
      // r5 = 0: three decimal groups (r5 r4)(r3 r2)(r1 r0), value 0.
      {{154, 2, 89, 1, 12, 0}, "012*345*666", 0},
      {{0, 0, 0, 0, 0, 0}, "000*000*000", 0},
      {{0xFF, 0xFF, 0, 0, 0, 0}, "000*000*65535", 0},
      // r5 = 255: hexadecimal r4..r0, value as an ISO chip with r5 read as 0.
      {{0x9A, 0x02, 0x59, 0x01, 0x4C, 255}, "4C0159029A", 1e12 + 0x0C0159029Aull},
      {{1, 0, 0, 0, 0, 255}, "0000000001", 1},
      // r5 = 1..254: country r5*4 + r4 div 64, identifier (r4 mod 64, r3..r0).
      {{0, 0, 0, 0, 64, 1}, "005000000000000", 5e12},
      // 964 = 241 * 4 + 0; identifier 123456789 = 0x075BCD15.
      {{0x15, 0xCD, 0x5B, 0x07, 0x00, 241}, "964000123456789", 964000123456789.0},
  };
  for (const auto& c : cases) {
    const DecodedChip chip = DecodeScanRecord(c.record);
    EXPECT_EQ(chip.text, c.text);
    EXPECT_DOUBLE_EQ(chip.value, c.value) << c.text;
  }
}

TEST(DecodeScanRecord, CountriesOfAThousandAndMoreGiveSixteenCharacters) {
  EXPECT_EQ(DecodeScanRecord({0, 0, 0, 0, 0, 250}).text.size(), 16u);
}

TEST(ChipNumber, ParsesAndFormatsFifteenDigits) {
  const IsoChip chip = ParseChipNumber("826012345678901");
  EXPECT_EQ(chip.country, 826);
  EXPECT_EQ(chip.identifier, 12345678901u);
  EXPECT_EQ(ChipNumberText(chip), "826012345678901");
  EXPECT_EQ(ChipNumberText({0, 0}), kEmptyChipNumber);
  EXPECT_DOUBLE_EQ(HexChipValue("4C0159029A"), 1e12 + 0x0C0159029Aull);
}

}  // namespace
}  // namespace vela
