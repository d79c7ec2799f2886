/*
 * Wraps a Clock so that every wait runs whileWaiting between 10 ms slices and ends early once stop
 * is set.
 */
#include "scanner/link_clock.h"

#include <algorithm>

namespace vela {

LinkClock::LinkClock(Clock& time, const std::atomic<bool>& stop, std::function<void()> whileWaiting)
    : time_(time), stop_(stop), whileWaiting_(std::move(whileWaiting)) {}

void LinkClock::pauseMs(int milliseconds) {
  // Example: 25 ms runs as slices of 10, 10 and 5 ms, calling whileWaiting after each; a stop ends
  // the loop before the next slice.
  for (int left = milliseconds; left > 0 && !stopping();) {
    const int slice = std::min(left, kSliceMs);
    time_.pauseMs(slice);
    left -= slice;
    whileWaiting_();
  }
}

void LinkClock::yield() {
  time_.yield();
  whileWaiting_();
}

bool LinkClock::waitUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (stopping()) return false;
    pauseMs(kSliceMs);
  }
  return true;
}

}  // namespace vela
