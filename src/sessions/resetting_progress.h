#pragma once

#include "platform/clock.h"
#include "scanner/status_line.h"

namespace vela {

// The wait while the scanner erases its memory: for t = 0 to `lastTick`,
// "Progress: Resetting Scanner " + t x `percentPerTick` rounded, with at
// least two digits, + "%", then a one-second pause.
void ShowResettingProgress(StatusLine& status, Clock& clock, int lastTick, double percentPerTick);

}  // namespace vela
