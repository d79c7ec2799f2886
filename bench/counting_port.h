#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace vela::bench {

// A serial port that counts the bytes crossing the line both ways and the
// round trips (a read of bytes after a write: each is two hand-overs through
// the pseudo-terminal), and otherwise passes everything to the real port.
// With `timing` on it also notes when each write was handed over and each
// read returned bytes.
class CountingPort : public SerialPort {
 public:
  struct Event {
    const char* what;  // "hostwrite" (the moment the write was called) or "hostread" (returned)
    double time;       // steady clock, seconds
    std::size_t bytes;
  };

  explicit CountingPort(SerialPort& port) : port_(port) {}

  void setPortNumber(int number) override { port_.setPortNumber(number); }
  int portNumber() const override { return port_.portNumber(); }
  bool open() override { return port_.open(); }
  OpenFailure lastOpenFailure() const override { return port_.lastOpenFailure(); }
  void close() override { port_.close(); }
  bool isOpen() const override { return port_.isOpen(); }
  bool write(const Bytes& bytes) override {
    written += bytes.size();
    awaitingReply_ = true;
    Note("hostwrite", bytes.size());
    return port_.write(bytes);
  }
  Bytes readAll() override {
    Bytes bytes = port_.readAll();
    read += bytes.size();
    if (bytes.empty()) return bytes;
    if (awaitingReply_) ++roundTrips;
    awaitingReply_ = false;
    Note("hostread", bytes.size());
    return bytes;
  }
  std::size_t bytesWaiting() override { return port_.bytesWaiting(); }
  std::string deviceName() override { return port_.deviceName(); }
  PortStatus portStatus(int number) override { return port_.portStatus(number); }

  std::size_t written = 0;
  std::size_t read = 0;
  std::size_t roundTrips = 0;
  bool timing = false;
  std::vector<Event> events;

 private:
  void Note(const char* what, std::size_t bytes) {
    if (!timing) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    events.push_back({what, std::chrono::duration<double>(now).count(), bytes});
  }

  SerialPort& port_;
  bool awaitingReply_ = false;
};

}  // namespace vela::bench
