#include "platform/qt/port_input_wait.h"

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <array>
#include <thread>

namespace vela {

PortInputWait::PortInputWait() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {}

PortInputWait::~PortInputWait() {
  if (epoll_ >= 0) ::close(epoll_);
}

// Edge-triggered: an arrival is reported once, whether or not it is read.
void PortInputWait::watch(int descriptor) {
  epoll_event event{};
  event.events = EPOLLIN | EPOLLET;
  event.data.fd = descriptor;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &event);
}

void PortInputWait::unwatch(int descriptor) { ::epoll_ctl(epoll_, EPOLL_CTL_DEL, descriptor, nullptr); }

// The epoll set is itself readable while it holds arrivals, so it can be
// waited on to the microsecond; the arrivals are then taken off it.
void PortInputWait::wait(std::chrono::microseconds limit) {
  if (epoll_ < 0) {
    std::this_thread::sleep_for(limit);
    return;
  }
  pollfd set{epoll_, POLLIN, 0};
  const timespec timeout{static_cast<time_t>(limit.count() / 1000000),
                         static_cast<long>(limit.count() % 1000000) * 1000};
  if (::ppoll(&set, 1, &timeout, nullptr) > 0) {
    std::array<epoll_event, 8> events;
    while (::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 0) == static_cast<int>(events.size())) {
    }
  }
}

}  // namespace vela
