#pragma once

#include "platform/clock.h"

namespace vela::sim {

// Simulated time for tests: pauses and yields advance it, nothing sleeps.
class VirtualClock : public Clock {
 public:
  // How far one yield moves time on.
  static constexpr double kYieldStep = 0.001;

  double now() override { return now_; }
  void pauseMs(int milliseconds) override {
    now_ += milliseconds / 1000.0;
    ++pauses_;
  }
  void yield() override {
    now_ += kYieldStep;
    ++yields_;
  }

  void advance(double seconds) { now_ += seconds; }
  long yields() const { return yields_; }
  // How often time was moved on by a pause or a yield.
  long steps() const { return pauses_ + yields_; }

 private:
  double now_ = 1000.0;
  long yields_ = 0;
  long pauses_ = 0;
};

}  // namespace vela::sim
