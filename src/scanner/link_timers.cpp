/*
 * Drives the link's two timers from one loop. RunDue fires the poll when PollTimer is due, then
 * any due wedge tick; Run repeats this with 10 ms rests until the clock stops. A timer's next time
 * advances only after its callback returns, and wedgeTicking_ keeps a wedge tick from starting
 * inside another one's wait.
 */
#include "scanner/link_timers.h"

namespace vela {
namespace {

constexpr int kRestMs = 10;

// Set while its scope lasts.
class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void LinkTimer::setEnabled(bool enabled, double now) {
  if (enabled && !enabled_) next_ = now + interval_;
  enabled_ = enabled;
}

void LinkTimer::ticked(double now) {
  // Example: interval 0.5, next 1.0, and a tick that ends at now 2.2 move next through 1.5 and 2.0
  // to 2.5, so the missed ticks are dropped.
  do {
    next_ += interval_;
  } while (next_ <= now);
}

LinkTimers::LinkTimers(Clock& clock, std::function<void()> poll, std::function<void()> wedgeTick)
    : clock_(clock), poll_(std::move(poll)), wedgeTick_(std::move(wedgeTick)) {}

void LinkTimers::RunDue() {
  if (PollTimer.due(clock_.now())) {
    poll_();
    PollTimer.ticked(clock_.now());
  }
  RunDueWedgeTick();
}

void LinkTimers::RunDueWedgeTick() {
  if (wedgeTicking_ || !WedgeTimer.due(clock_.now())) return;
  {
    const Raised ticking(wedgeTicking_);
    wedgeTick_();
  }
  WedgeTimer.ticked(clock_.now());
}

void LinkTimers::Run() {
  while (!clock_.stopping()) {
    RunDue();
    clock_.pauseMs(kRestMs);
  }
}

}  // namespace vela
