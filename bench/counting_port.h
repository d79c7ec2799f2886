#pragma once

#include <cstddef>

#include "platform/serial_port.h"

namespace vela::bench {

// A serial port that counts the bytes crossing the line both ways and
// otherwise passes everything to the real port.
class CountingPort : public SerialPort {
 public:
  explicit CountingPort(SerialPort& port) : port_(port) {}

  void setPortNumber(int number) override { port_.setPortNumber(number); }
  int portNumber() const override { return port_.portNumber(); }
  bool open() override { return port_.open(); }
  OpenFailure lastOpenFailure() const override { return port_.lastOpenFailure(); }
  void close() override { port_.close(); }
  bool isOpen() const override { return port_.isOpen(); }
  bool write(const Bytes& bytes) override {
    written += bytes.size();
    return port_.write(bytes);
  }
  Bytes readAll() override {
    Bytes bytes = port_.readAll();
    read += bytes.size();
    return bytes;
  }
  std::size_t bytesWaiting() override { return port_.bytesWaiting(); }
  std::string deviceName() override { return port_.deviceName(); }
  PortStatus portStatus(int number) override { return port_.portStatus(number); }

  std::size_t written = 0;
  std::size_t read = 0;

 private:
  SerialPort& port_;
};

}  // namespace vela::bench
