#include "scanner/link_timers.h"

namespace vela {
namespace {
constexpr int kRestMs = 10;
}

void LinkTimer::setEnabled(bool enabled, double now) {
  if (enabled && !enabled_) next_ = now + interval_;
  enabled_ = enabled;
}

void LinkTimer::ticked(double now) {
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
  if (WedgeTimer.due(clock_.now())) {
    wedgeTick_();
    WedgeTimer.ticked(clock_.now());
  }
}

void LinkTimers::Run(const std::atomic<bool>& stop) {
  while (!stop) {
    RunDue();
    clock_.pauseMs(kRestMs);
  }
}

}  // namespace vela
