#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vela {

// The numeric value of a text, read the lenient way used wherever the system
// takes a number from text (settings, user entries, web replies, chip number
// parts):
// - blanks (space, tab, line feed) anywhere in the text are ignored;
// - an optional sign, digits, one decimal point and an exponent
//   ("E" or "D", optional sign, digits) are read; reading stops at the first
//   character that cannot continue the number;
// - "&H" and "&O" (either case) read hexadecimal and octal digits as an
//   unsigned value;
// - text without a leading number gives 0.
double NumericValue(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

// Rounds halves to even and converts to a 16-bit integer; nothing when the
// rounded value lies outside -32768..32767 (or is not a number).
std::optional<std::int16_t> ToInt16(double value);

// The numeric value of text converted to a 16-bit integer, with 0 when the
// text is not a number or out of range.
std::int16_t Int16OfText(std::string_view text);

}  // namespace vela
