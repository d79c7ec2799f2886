#include "sim/scanner/usb_serial_adapter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vela::sim {

void UsbSerialAdapter::receive(const Bytes& bytes, double at) {
  if (bytes.empty()) return;
  if (waiting_.empty()) firstWaitingAt_ = at;
  const bool wasFull = waiting_.size() >= kPacketData;
  waiting_ += bytes;
  if (!wasFull && waiting_.size() >= kPacketData) fullAt_ = at;
}

double UsbSerialAdapter::handOverAt() const {
  if (waiting_.empty()) return std::numeric_limits<double>::infinity();
  if (waiting_.size() >= kPacketData) return fullAt_;
  // The first end of the timer at or after the first waiting byte came in.
  const double periods = std::max(1.0, std::ceil((firstWaitingAt_ - timerStart_) / latency_));
  return timerStart_ + periods * latency_;
}

Bytes UsbSerialAdapter::handOver(double now) {
  const double due = handOverAt();
  if (now < due) return {};
  const std::size_t count =
      waiting_.size() >= kPacketData ? waiting_.size() / kPacketData * kPacketData : waiting_.size();
  Bytes out = waiting_.substr(0, count);
  waiting_.erase(0, count);
  timerStart_ = due;
  firstWaitingAt_ = due;  // what stays behind a full packet waits from here
  return out;
}

}  // namespace vela::sim
