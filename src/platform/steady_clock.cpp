/*
 * Gives the link thread seconds as a double from the steady clock, millisecond sleeps, and short
 * yields that can end early when input arrives.
 */
#include "platform/steady_clock.h"

#include <chrono>
#include <thread>

namespace vela {

double SteadyClock::now() {
  using namespace std::chrono;
  // The steady clock never goes backwards, so differences between two now() values are always
  // valid intervals.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::pauseMs(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void SteadyClock::yield() {
  if (waitForInput_)
    waitForInput_(kYieldLimit);
  else
    std::this_thread::sleep_for(kYieldLimit);
}

}  // namespace vela
