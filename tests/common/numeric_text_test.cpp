/*
 * Tests text-to-number conversion: NumericValue reads the leading number of a string leniently,
 * skipping blanks between its characters, stopping where the number cannot go on, and reading &H
 * as hexadecimal and &O as octal; it is also tested for independence from the locale. ToInt16
 * rounds halves to even and refuses values outside 16 bits, and Int16OfText falls back to zero.
 */
#include "common/numeric_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace vela {
namespace {

// Text with the value expected from it.
struct NumericCase {
  const char* text;
  double value;
};

TEST(NumericValue, ReadsTheLeadingNumberLeniently) {
  const NumericCase cases[] = {
      {"", 0},
      {"abc", 0},
      {"42", 42},
      {"  4 2 ", 42},
      {"1 2 3", 123},
      {"12abc", 12},
      {"12.5", 12.5},
      {".5", 0.5},
      {"1.2.3", 1.2},
      {"-5", -5},
      {"+7", 7},
      {"- 5", -5},
      {"--5", 0},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {"2D2", 200},
      {"1e", 1},
      {"1e+", 1},
      {"3.", 3},
      {".", 0},
      {"&H09", 9},
      {"&hff", 255},
      {"&HFFFF", 65535},
      {"&O17", 15},
      {"&o8", 0},
      {"&Hxyz", 0},
      {"&", 0},
      {"&X1", 0},
      {"\t1\n2", 12},
      {"1.3\r\n", 1.3},
      {"0012", 12},
      {"1186743942", 1186743942},
      {"483 916", 483916},
      {"4839160", 4839160},
  };
  // The text is quoted in the failure message, so blanks stay visible.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumericValue, DecimalPointDoesNotDependOnTheLocale) {
  // setlocale returns null if the German locale is not installed; the test then simply runs under
  // the current locale.
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_DOUBLE_EQ(NumericValue("12.5"), 12.5);
  // The numeric locale is set back only when it was changed.
  if (previous != nullptr) std::setlocale(LC_NUMERIC, "C");
}

// Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. So -32768.5 stays in range as
// -32768, while 32767.5 would round to 32768 and is refused.
TEST(ToInt16, RoundsHalvesToEvenAndRejectsOutOfRange) {
  struct Case {
    double value;
    std::optional<std::int16_t> expected;
  };
  const Case cases[] = {
      {12.5, 12},
      {13.5, 14},
      {-2.5, -2},
      {2.4999, 2},
      {32767, 32767},
      {32767.5, std::nullopt},
      {-32768, -32768},
      {-32768.5, -32768},
      {-32769, std::nullopt},
      {1e10, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ToInt16(c.value), c.expected) << c.value;
}

// As these cases show, 12.5 becomes 12 as ToInt16 would round it, while 99999, beyond 16 bits,
// gives 0 just like text does.
TEST(Int16OfText, GivesZeroForWhatIsNotA16BitNumber) {
  EXPECT_EQ(Int16OfText("255"), 255);
  EXPECT_EQ(Int16OfText("12.5"), 12);
  EXPECT_EQ(Int16OfText("99999"), 0);
  EXPECT_EQ(Int16OfText("text"), 0);
}

}  // namespace
}  // namespace vela
