#pragma once

#include <chrono>

namespace vela {

// Lets the scanner link's thread sleep until a byte arrives on any of its
// open serial ports, or a time passes. Only bytes that arrive after the last
// wait wake it, so data left unread on one port does not keep it spinning.
class PortInputWait {
 public:
  PortInputWait();
  ~PortInputWait();
  PortInputWait(const PortInputWait&) = delete;
  PortInputWait& operator=(const PortInputWait&) = delete;

  void watch(int descriptor);
  void unwatch(int descriptor);
  // Returns when new input arrived on a watched port or after `limit`.
  void wait(std::chrono::microseconds limit);

 private:
  int epoll_ = -1;
};

}  // namespace vela
