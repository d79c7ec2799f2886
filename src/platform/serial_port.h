#pragma once

#include <cstddef>
#include <string>

#include "common/bytes.h"

namespace vela {

// Answers of the port-status query.
enum class PortStatus { Free = 0, InUse = 1, Absent = 2 };

// Why the last open failed.
enum class OpenFailure { None, PermissionDenied, Busy, Other };

// One serial port object: the session port, the probe port or the keyboard
// port (keyboard-wedge output). Always configured 115200 baud, 8N1, RTS off.
class SerialPort {
 public:
  virtual ~SerialPort() = default;

  virtual void setPortNumber(int number) = 0;
  virtual int portNumber() const = 0;
  // False when the device cannot be opened; lastOpenFailure() tells why.
  virtual bool open() = 0;
  virtual OpenFailure lastOpenFailure() const = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Writes every byte; false when the port is closed or the write failed.
  virtual bool write(const Bytes& bytes) = 0;
  // Everything received and not read yet; empties the input buffer.
  virtual Bytes readAll() = 0;
  virtual std::size_t bytesWaiting() = 0;
  // The device name of the current port number ("" when there is none).
  virtual std::string deviceName() = 0;
  virtual PortStatus portStatus(int number) = 0;
};

}  // namespace vela
