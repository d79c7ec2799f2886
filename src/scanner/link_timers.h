#pragma once

#include <functional>

#include "platform/clock.h"

namespace vela {

// A timer of the scanner link's thread. It fires every interval while
// enabled; a tick that falls due while the previous one still runs is
// skipped, so two ticks of one timer never overlap or pile up.
class LinkTimer {
 public:
  explicit LinkTimer(double intervalSeconds) : interval_(intervalSeconds) {}

  void setEnabled(bool enabled, double now);
  bool enabled() const { return enabled_; }
  double nextTick() const { return next_; }
  bool due(double now) const { return enabled_ && now >= next_; }
  // After a tick: the next one is the first that falls due after `now`.
  void ticked(double now);

 private:
  double interval_;
  bool enabled_ = false;
  double next_ = 0;
};

// The scanner link's own loop: the connection poll on PollTimer (1 s) and the
// keyboard-wedge output on WedgeTimer (0.5 s), both on the link's thread.
class LinkTimers {
 public:
  LinkTimers(Clock& clock, std::function<void()> poll, std::function<void()> wedgeTick);

  LinkTimer PollTimer{1.0};
  LinkTimer WedgeTimer{0.5};

  // Runs whatever is due.
  void RunDue();
  // Runs a due WedgeTimer tick, unless one is running already. The waits
  // inside a poll and its sessions call this, and only this: a poll or a
  // session never starts inside another one's wait.
  void RunDueWedgeTick();
  // Runs until the clock says the link is stopping, resting between ticks.
  void Run();

 private:
  Clock& clock_;
  std::function<void()> poll_;
  std::function<void()> wedgeTick_;
  bool wedgeTicking_ = false;
};

}  // namespace vela
