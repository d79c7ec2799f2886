#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace vela {

// Serial data, memory images and file texts: each char is one byte 0..255,
// NUL and CR included.
using Bytes = std::string;

inline std::uint8_t ByteAt(const Bytes& bytes, std::size_t index) { return static_cast<std::uint8_t>(bytes[index]); }

inline Bytes MakeBytes(std::initializer_list<int> values) {
  Bytes out;
  out.reserve(values.size());
  for (int v : values) out.push_back(static_cast<char>(v & 0xFF));
  return out;
}

// A scanner address as its three bytes, high byte first.
inline Bytes AddressBytes(std::uint32_t address) {
  return MakeBytes({static_cast<int>((address >> 16) & 0xFF), static_cast<int>((address >> 8) & 0xFF),
                    static_cast<int>(address & 0xFF)});
}

// A 32-bit value as four bytes, most significant first (time stamps).
inline Bytes BigEndian32(std::uint32_t value) {
  return MakeBytes({static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 0xFF),
                    static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF)});
}

}  // namespace vela
