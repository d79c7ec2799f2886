#pragma once

#include <atomic>
#include <functional>

#include "platform/clock.h"

namespace vela {

// The clock that everything on the scanner link's thread waits by: the
// connection poll, the sessions, the window's questions and the web
// requests. While one of them waits, the work that falls due meanwhile runs
// (`whileWaiting`: the keyboard-wedge ticks), so typing never waits for
// another scanner. Once `stop` is set every wait ends at once.
class LinkClock : public Clock {
 public:
  // Pauses are taken in slices of this length, so that due work runs on time
  // and a stop is seen within one slice.
  static constexpr int kSliceMs = 10;

  LinkClock(Clock& time, const std::atomic<bool>& stop, std::function<void()> whileWaiting);

  double now() override { return time_.now(); }
  void pauseMs(int milliseconds) override;
  void yield() override;
  bool stopping() const override { return stop_; }

  // Waits until `done` holds; false when the link stops first.
  bool waitUntil(const std::function<bool()>& done);

 private:
  Clock& time_;
  const std::atomic<bool>& stop_;
  std::function<void()> whileWaiting_;
};

}  // namespace vela
