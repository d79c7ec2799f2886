#pragma once

#include <QSerialPort>
#include <utility>

#include "platform/qt/port_directory.h"
#include "platform/qt/port_input_wait.h"
#include "platform/qt/serial_low_latency.h"
#include "platform/serial_port.h"

namespace vela {

// A serial port object: QSerialPort opens and configures the device, the
// bytes go through its descriptor directly. Used on one thread without an
// event loop.
class QtSerialPort : public SerialPort {
 public:
  // While open, the port's arrivals wake `inputWait` (when given). Every
  // device opened is asked for low latency through `control`.
  explicit QtSerialPort(PortDirectory& directory, PortInputWait* inputWait = nullptr,
                        SerialControl control = SystemSerialControl)
      : directory_(directory), inputWait_(inputWait), control_(std::move(control)) {}

  void setPortNumber(int number) override { number_ = number; }
  int portNumber() const override { return number_; }
  bool open() override;
  OpenFailure lastOpenFailure() const override { return failure_; }
  void close() override;
  bool isOpen() const override { return port_.isOpen(); }
  bool write(const Bytes& bytes) override;
  Bytes readAll() override;
  std::size_t bytesWaiting() override;
  std::string deviceName() override;
  PortStatus portStatus(int number) override { return directory_.status(number); }

  // Why the last open failed ("" when it did not).
  QString lastOpenError() const { return lastOpenError_; }

 private:
  PortDirectory& directory_;
  PortInputWait* inputWait_;
  const SerialControl control_;
  QSerialPort port_;
  int descriptor_ = -1;  // the open device's
  int number_ = 0;
  QString lastOpenError_;
  OpenFailure failure_ = OpenFailure::None;
};

}  // namespace vela
