#include "sessions/resetting_progress.h"

#include <cmath>
#include <cstdint>

#include "common/chip_number.h"

namespace vela {

void ShowResettingProgress(StatusLine& status, Clock& clock, int lastTick, double percentPerTick) {
  for (int t = 0; t <= lastTick; ++t) {
    const auto percent = static_cast<std::uint64_t>(std::lround(t * percentPerTick));
    status.showStatus("Progress: Resetting Scanner " + ZeroPadded(percent, 2) + "%");
    clock.yield();
    clock.pauseMs(1000);
  }
}

}  // namespace vela
