#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/bytes.h"

namespace vela::fuzz {

[[noreturn]] inline void CheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
  std::abort();
}

// libFuzzer's input as the byte string the system reads.
inline Bytes InputBytes(const std::uint8_t* data, std::size_t size) {
  return Bytes(reinterpret_cast<const char*>(data), size);
}

}  // namespace vela::fuzz

// A property that every input must keep. Unlike assert it stays on in
// optimised builds; a broken one aborts, and libFuzzer saves the input.
#define VELA_FUZZ_CHECK(condition) ((condition) ? void(0) : ::vela::fuzz::CheckFailed(#condition, __FILE__, __LINE__))
