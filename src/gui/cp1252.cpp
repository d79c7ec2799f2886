/*
 * Converts between Windows-1252 bytes and QString one character at a time. It uses one table for
 * the 0x80..0x9F range, where the code page differs from Latin-1.
 */
#include "gui/cp1252.h"

#include <array>

namespace vela {
namespace {

// 0x80..0x9F; 0 where the code page assigns nothing (those bytes pass as the
// control characters of the same code, like Latin-1).
constexpr std::array<char16_t, 32> kHighControls{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t Decode(unsigned char byte) {
  // All other bytes map to the code point with the same number.
  if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) return kHighControls[byte - 0x80];
  return byte;
}

}  // namespace

QString FromCp1252(const std::string& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) text.append(QChar(Decode(static_cast<unsigned char>(c))));
  return text;
}

std::string ToCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    char out = '?';
    // Each QChar is one UTF-16 unit, so a character outside the Basic Multilingual Plane gives two
    // question marks.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out = static_cast<char>(u);
    } else {
      // The lookup gives 0x80 for U+20AC; U+0081 and the other unassigned controls find no entry
      // and become "?".
      for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == u) out = static_cast<char>(0x80 + i);
      }
    }
    bytes.push_back(out);
  }
  return bytes;
}

}  // namespace vela
