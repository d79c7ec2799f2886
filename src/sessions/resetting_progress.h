#pragma once

#include "platform/clock.h"
#include "scanner/status_line.h"

namespace vela {

// How long the wait for a memory erase lasts, in one-second ticks from 0 to
// `lastTick`, and how far each tick moves the percentage.
struct ResettingPace {
  int lastTick;
  double percentPerTick;
};

// After a reset: 31 seconds, 00% to 100%.
inline constexpr ResettingPace kAfterReset{30, 3.333};
// Before programming: 61 seconds.
inline constexpr ResettingPace kBeforeProgramming{60, 1.666};

// The wait while the scanner erases its memory: each tick shows
// "Progress: Resetting Scanner " + the percentage rounded, with at least two
// digits, + "%", then pauses one second.
void ShowResettingProgress(StatusLine& status, Clock& clock, ResettingPace pace);

}  // namespace vela
