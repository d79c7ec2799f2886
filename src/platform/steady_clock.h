#pragma once

#include <chrono>
#include <functional>

#include "platform/clock.h"

namespace vela {

// Real time for the scanner link's thread: a yield lasts at most
// kYieldLimit and ends early when `waitForInput` (given) sees bytes arrive,
// so a reply is handled as soon as it is on the line.
class SteadyClock : public Clock {
 public:
  static constexpr std::chrono::microseconds kYieldLimit{500};

  SteadyClock() = default;
  explicit SteadyClock(std::function<void(std::chrono::microseconds)> waitForInput)
      : waitForInput_(std::move(waitForInput)) {}

  double now() override;
  void pauseMs(int milliseconds) override;
  void yield() override;

 private:
  std::function<void(std::chrono::microseconds)> waitForInput_;
};

}  // namespace vela
