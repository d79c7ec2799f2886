/*
 * Turns texts and numbers into query values the web service reads, and reads its encoded replies
 * back. Encoding looks each byte up in a table built at compile time, in which only the 62 letters
 * and digits pass. Decoding is the reverse pass, using a hexadecimal digit reader.
 */
#include "service/web_service_query.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "common/percent_escape.h"

namespace vela {
namespace {

// The bytes that pass unencoded, one flag per byte value.
constexpr std::array<bool, 256> MakePassTable() {
  // Value-initialised, so every byte starts out encoded and only the three ranges below are let
  // through.
  std::array<bool, 256> pass{};
  for (int c = '0'; c <= '9'; ++c) pass[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) pass[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) pass[c] = true;
  return pass;
}
constexpr std::array<bool, 256> kPasses = MakePassTable();

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncodeQueryValue(std::string_view text) {
  std::string out;
  // Each byte becomes at most three characters, as in "%2D", so the result never grows past this
  // size.
  out.reserve(text.size() * 3);
  for (char c : text) {
    // Read as unsigned so that bytes above 127 index the table at 128..255 rather than at a
    // negative position.
    const auto code = static_cast<std::uint8_t>(c);
    // Checked before the table, since space is not among the passing bytes.
    if (code == ' ') {
      out.push_back('+');
    } else if (kPasses[code]) {
      out.push_back(c);
    } else {
      AppendPercentEscape(out, code);
    }
  }
  return out;
}

std::string DecodeQueryValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string QueryNumber(double value) {
  char buffer[400];  // room for every whole double written out in full
  // Whole values use fixed notation, so none gets an exponent: 1e20 is written as
  // "100000000000000000000". Other values take the shortest general form, such as "0.5".
  const auto format = value == std::trunc(value) ? std::chars_format::fixed : std::chars_format::general;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  return std::string(buffer, result.ptr);
}

}  // namespace vela
