#pragma once

#include <cstddef>

#include "common/bytes.h"

namespace vela::sim {

// A USB serial adapter of the FTDI kind on the way from the line to the host.
// The bytes that crossed the line wait in the adapter until a USB packet is
// full (62 bytes of data) or its latency timer runs out; either hand-over
// restarts the timer. With nothing waiting, the timer's end sends a packet of
// status only, which restarts it too: the hand-overs of a partly filled
// packet fall on a grid of `latency` seconds counted from the last full one.
// Times are seconds of whoever owns the line.
class UsbSerialAdapter {
 public:
  static constexpr std::size_t kPacketData = 62;

  explicit UsbSerialAdapter(double latency) : latency_(latency) {}

  double latency() const { return latency_; }

  // Bytes that reached the adapter from the line at `at`.
  void receive(const Bytes& bytes, double at);
  // When the waiting bytes are handed to the host; infinity when none wait.
  double handOverAt() const;
  // The bytes handed to the host by `now`: whole packets, or everything
  // waiting once the timer has run out; empty before handOverAt().
  Bytes handOver(double now);

 private:
  const double latency_;
  double timerStart_ = 0;  // the last hand-over
  double fullAt_ = 0;      // when the waiting bytes last filled a packet
  double firstWaitingAt_ = 0;
  Bytes waiting_;
};

}  // namespace vela::sim
