/*
 * Reads numbers from text. NumericValue strips blanks, then sends "&H" and "&O" texts to
 * RadixValue and the rest to DecimalValue, which copies only the part that forms a number into a
 * form std::from_chars accepts. The 16-bit helpers round that value half to even and reject any
 * value that does not fit.
 */
#include "common/numeric_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vela {
namespace {

// A carriage return is not a blank, so it stops the number.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (!IsBlank(c)) out.push_back(c);
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v >= 0 && v < base ? v : -1;
}

double RadixValue(std::string_view digits, int base) {
  double value = 0;
  for (char c : digits) {
    int d = DigitValue(c, base);
    // Reading stops at the first character that is not a digit of the base, so "&H1G" gives 1.
    if (d < 0) break;
    value = value * base + d;
  }
  return value;
}

double DecimalValue(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  // The sign is taken off here and applied at the end, because from_chars does not accept a
  // leading plus.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::string number;
  bool any_digit = false;
  while (i < s.size() && IsDigit(s[i])) {
    number.push_back(s[i++]);
    any_digit = true;
  }
  if (i < s.size() && s[i] == '.') {
    number.push_back(s[i++]);
    while (i < s.size() && IsDigit(s[i])) {
      number.push_back(s[i++]);
      any_digit = true;
    }
  }
  // A lone sign or point, with no digits, gives 0.
  if (!any_digit) return 0;
  // An exponent counts only when at least one digit follows its letter.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) exponent.push_back(s[j++]);
      number += exponent;
    }
  }
  // from_chars reads the point as the decimal separator whatever the locale.
  double value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return negative ? -value : value;
}

}  // namespace

double NumericValue(std::string_view text) {
  const std::string s = WithoutBlanks(text);
  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'h' || s[1] == 'H') return RadixValue(std::string_view(s).substr(2), 16);
    if (s[1] == 'o' || s[1] == 'O') return RadixValue(std::string_view(s).substr(2), 8);
    return 0;
  }
  return DecimalValue(s);
}

// nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5 gives
// 2.
double RoundHalfEven(double value) { return std::nearbyint(value); }

std::optional<std::int16_t> ToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = RoundHalfEven(value);
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::int16_t Int16OfText(std::string_view text) { return ToInt16(NumericValue(text)).value_or(0); }

}  // namespace vela
