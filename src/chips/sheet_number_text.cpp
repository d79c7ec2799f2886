/*
 * Formats a double through its 15-significant-digit scientific form, then moves the decimal point
 * by the exponent to write it in plain decimal.
 */
#include "chips/sheet_number_text.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace vela {
namespace {

constexpr int kSignificantDigits = 15;

}  // namespace

std::string SheetNumberText(double value) {
  // "d.dddddddddddddde+XX": the significant digits and the decimal exponent.
  std::array<char, 32> scientific{};
  // A precision of 14 digits after the point gives the 15 significant digits.
  const auto written = std::to_chars(scientific.data(), scientific.data() + scientific.size(), value,
                                     std::chars_format::scientific, kSignificantDigits - 1);
  const std::string text(scientific.data(), written.ptr);
  const std::size_t exponentAt = text.find('e');
  const bool negative = text[0] == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < exponentAt; ++i) {
    if (text[i] != '.') digits.push_back(text[i]);
  }
  const int exponent = std::atoi(text.c_str() + exponentAt + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // Zero, negative zero included, comes back as "0" without a sign.
  if (digits == "0") return "0";

  std::string plain;
  if (exponent < 0) {
    // For 0.1 the text is 1.00000000000000e-01: digits "1" and exponent -1, so no padding zeros
    // are added, giving "0.1".
    plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    // For 724098100852272 the exponent is 14, so all 15 digits are whole and no point is written.
    const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= wholeDigits) {
      plain = digits + std::string(wholeDigits - digits.size(), '0');
    } else {
      plain = digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
    }
  }
  return negative ? "-" + plain : plain;
}

}  // namespace vela
