#pragma once

#include "platform/clock.h"

namespace vela {

// Real time for the scanner link's thread: yields sleep briefly so that
// received bytes can arrive.
class SteadyClock : public Clock {
 public:
  double now() override;
  void pauseMs(int milliseconds) override;
  void yield() override;
};

}  // namespace vela
