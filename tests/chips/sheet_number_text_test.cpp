/*
 * Checks that SheetNumberText writes a double as plain decimal text, never with an exponent,
 * rounded to fifteen significant digits and without a minus on zero; for example,
 * 1234567890123456789 becomes 1234567890123460000.
 */
#include "chips/sheet_number_text.h"

#include <gtest/gtest.h>

namespace vela {
namespace {

TEST(SheetNumberText, PlainDecimalWithFifteenSignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {724098100852272, "724098100852272"},
      {7.24098100852272E+14, "724098100852272"},
      {1234567890, "1234567890"},
      {0, "0"},
      {-0.0, "0"},
      {-42, "-42"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {123.456, "123.456"},
      {1.5e-7, "0.00000015"},
      {1e20, "100000000000000000000"},
      {1234567890123456789.0, "1234567890123460000"},
      {999999999999999.9, "1000000000000000"},
      {9640001234567891.0, "9640001234567890"},
  };
  for (const auto& c : cases) {
    // The expected text is streamed so a failure names its case.
    EXPECT_EQ(SheetNumberText(c.value), c.text) << c.text;
  }
}

}  // namespace
}  // namespace vela
