/*
 * Times the bytes on the cable with the owner's clock now_: hostWrite hands bytes to the device at
 * once, and the device's reply becomes a Segment that starts at the write's arrival plus
 * answerDelay. available and take then count only the bytes whose moment has come, front segment
 * first. Every query first collects device output made on its own, such as keyboard-mode typing.
 */
#include "sim/scanner/simulated_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vela::sim {

SimulatedLine::SimulatedLine(ScannerModel& device, std::function<double()> now)
    : device_(&device), now_(std::move(now)) {}

void SimulatedLine::reconnect(ScannerModel& device) {
  device_ = &device;
  // Reply bytes still on their way are dropped and both directions start free.
  inFlight_.clear();
  deviceLineFreeAt_ = 0;
  hostLineFreeAt_ = 0;
}

void SimulatedLine::hostWrite(const Bytes& bytes) {
  hostWrites_.push_back(bytes);
  double arrival = now_();
  // Paced, a 3-byte command written at 0 while the line is free arrives at 3 * 10 / 115200, about
  // 0.26 ms.
  if (options.paced) arrival = std::max(arrival, hostLineFreeAt_) + bytes.size() * kSecondsPerByte;
  hostLineFreeAt_ = arrival;
  device_->receive(bytes);
  CollectDeviceOutput(arrival + options.answerDelay);
}

void SimulatedLine::CollectDeviceOutput(double at) {
  Bytes out = device_->takeOutput();
  if (out.empty()) return;
  // A new reply waits until the previous one has finished sending.
  const double start = std::max(at, deviceLineFreeAt_);
  deviceLineFreeAt_ = start + (options.paced ? out.size() * kSecondsPerByte : 0);
  inFlight_.push_back(Segment{start, std::move(out)});
}

std::size_t SimulatedLine::Arrived(const Segment& segment, double now) const {
  if (now < segment.start) return 0;
  if (!options.paced) return segment.bytes.size();
  // The 1e-9 lets a byte due exactly at now count despite rounding: now = start + 2 *
  // kSecondsPerByte gives 2 bytes.
  const auto whole = static_cast<std::size_t>(std::floor((now - segment.start) / kSecondsPerByte + 1e-9));
  return std::min(whole, segment.bytes.size());
}

std::size_t SimulatedLine::available() {
  const double now = now_();
  CollectDeviceOutput(now);  // keyboard-mode output the device produced on its own
  std::size_t total = 0;
  for (const Segment& segment : inFlight_) {
    const std::size_t arrived = Arrived(segment, now);
    total += arrived - segment.taken;
    // A partly arrived segment ends the count, so later segments never overtake it.
    if (arrived < segment.bytes.size()) break;
  }
  return options.chunkSize == 0 ? total : std::min(total, options.chunkSize);
}

Bytes SimulatedLine::take() {
  const double now = now_();
  // available collects device output with the same now, so its count matches what Arrived allows
  // below.
  std::size_t wanted = available();
  Bytes out;
  while (wanted > 0 && !inFlight_.empty()) {
    Segment& segment = inFlight_.front();
    const std::size_t n = std::min(wanted, Arrived(segment, now) - segment.taken);
    out.append(segment.bytes, segment.taken, n);
    segment.taken += n;
    wanted -= n;
    if (segment.taken == segment.bytes.size())
      inFlight_.pop_front();
    else
      break;
  }
  return out;
}

double SimulatedLine::nextArrival() {
  CollectDeviceOutput(now_());
  if (inFlight_.empty()) return std::numeric_limits<double>::infinity();
  const Segment& segment = inFlight_.front();
  // The next byte of the front segment lands one byte time after those already taken.
  return segment.start + (options.paced ? (segment.taken + 1) * kSecondsPerByte : 0);
}

double SimulatedLine::replyEnd() {
  CollectDeviceOutput(now_());
  if (inFlight_.empty()) return std::numeric_limits<double>::infinity();
  const Segment& segment = inFlight_.front();
  return segment.start + (options.paced ? segment.bytes.size() * kSecondsPerByte : 0);
}

}  // namespace vela::sim
