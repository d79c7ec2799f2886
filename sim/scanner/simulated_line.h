#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

#include "common/bytes.h"
#include "sim/scanner/scanner_model.h"

namespace vela::sim {

struct LineOptions {
  std::size_t chunkSize = 0;  // most bytes one read returns; 0 = all that has arrived
  bool paced = false;         // 10 bits a byte at 115200 baud, both ways
  double answerDelay = 0;     // seconds between a command's arrival and its reply
};

// The serial cable between the host and a simulated scanner, in the time of
// whoever owns the line (virtual in tests, real in the pseudo-terminal
// program).
class SimulatedLine {
 public:
  static constexpr double kSecondsPerByte = 10.0 / 115200.0;

  SimulatedLine(ScannerModel& device, std::function<double()> now);

  // Another device at the end of the same cable: nothing in flight survives.
  void reconnect(ScannerModel& device);

  // The host writes; the device receives and answers.
  void hostWrite(const Bytes& bytes);
  // Device bytes that have reached the host by now (at most one chunk).
  std::size_t available();
  Bytes take();
  // The moment the next device byte reaches the host (infinity when none is on its way).
  double nextArrival();
  // The moment the last byte of the reply now on its way reaches the host
  // (infinity when none is).
  double replyEnd();
  // The moment the last byte the host has written reaches the device.
  double lastHostArrival() const { return hostLineFreeAt_; }

  LineOptions options;
  ScannerModel& device() { return *device_; }
  // Each host write as it was made.
  const std::vector<Bytes>& hostWrites() const { return hostWrites_; }
  void clearHostWrites() { hostWrites_.clear(); }

 private:
  struct Segment {
    double start;
    Bytes bytes;
    std::size_t taken = 0;
  };
  void CollectDeviceOutput(double at);
  std::size_t Arrived(const Segment& segment, double now) const;

  ScannerModel* device_;
  std::function<double()> now_;
  std::deque<Segment> inFlight_;
  double deviceLineFreeAt_ = 0;
  double hostLineFreeAt_ = 0;
  std::vector<Bytes> hostWrites_;
};

}  // namespace vela::sim
