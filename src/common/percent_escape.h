#pragma once

#include <cstdint>
#include <string>

namespace vela {

// Appends `byte` escaped as in URLs: "%" and two upper-case hexadecimal
// digits, "%2D" for "-".
inline void AppendPercentEscape(std::string& out, std::uint8_t byte) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  out += {'%', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
}

}  // namespace vela
