/*
 * Counts the erase wait up in one-second ticks, showing each tick's rounded percentage in the
 * status line.
 */
#include "sessions/resetting_progress.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "common/chip_number.h"

namespace vela {

void ShowResettingProgress(StatusLine& status, Clock& clock, ResettingPace pace) {
  for (int t = 0; t <= pace.lastTick; ++t) {
    // For kAfterReset, tick 1 gives 3.333, shown as 03, and tick 30 gives 99.99, shown as 100.
    const auto percent = static_cast<std::uint64_t>(std::lround(t * pace.percentPerTick));
    status.showStatus("Progress: Resetting Scanner " + ZeroPadded(percent, 2) + "%");
    clock.pauseMs(1000);
  }
}

}  // namespace vela
