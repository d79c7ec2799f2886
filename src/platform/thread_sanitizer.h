#pragma once

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace vela {

// Hand-overs between threads that happen inside a library ThreadSanitizer
// cannot see into (Qt's event queue, the end of a QThread). `HandOver` on one
// thread, then `TakeOver` of the same address on another: what the first did
// before happens before what the second does after. Nothing in other builds.
inline void HandOver([[maybe_unused]] void* address) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(address);
#endif
}

inline void TakeOver([[maybe_unused]] void* address) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(address);
#endif
}

}  // namespace vela
