#include "platform/qt/qt_serial_port.h"

#include <unistd.h>

namespace vela {
namespace {
constexpr int kWriteTimeoutMs = 1000;
}

bool QtSerialPort::open() {
  lastOpenError_.clear();
  failure_ = OpenFailure::None;
  const auto entry = directory_.find(number_);
  if (!entry || port_.isOpen()) {
    lastOpenError_ = entry ? QStringLiteral("already open") : QStringLiteral("no such port");
    failure_ = OpenFailure::Other;
    return false;
  }
  port_.setPortName(entry->path);
  port_.setBaudRate(QSerialPort::Baud115200);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!port_.open(QIODevice::ReadWrite)) {
    lastOpenError_ = port_.errorString();
    // Qt reports a device held by another program and one the user may not
    // open alike; the file's access rights tell them apart.
    failure_ = OpenFailure::Other;
    if (port_.error() == QSerialPort::PermissionError) {
      failure_ = ::access(entry->path.toLocal8Bit().constData(), R_OK | W_OK) == 0 ? OpenFailure::Busy
                                                                                   : OpenFailure::PermissionDenied;
    }
    if (failure_ == OpenFailure::Busy) directory_.markBusy(number_);
    port_.clearError();
    return false;
  }
  // A pseudo-terminal has no RTS line ("Inappropriate ioctl"): the port is
  // open and usable all the same.
  port_.setRequestToSend(false);
  port_.clearError();
  if (inputWait_) inputWait_->watch(port_.handle());
  return true;
}

void QtSerialPort::close() {
  if (!port_.isOpen()) return;
  if (inputWait_) inputWait_->unwatch(port_.handle());
  port_.close();
}

bool QtSerialPort::write(const Bytes& bytes) {
  if (!port_.isOpen()) return false;
  if (port_.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) return false;
  // One system call hands the bytes to the driver; waiting (a poll first)
  // is only needed when the driver did not take them all.
  port_.flush();
  while (port_.bytesToWrite() > 0) {
    if (!port_.waitForBytesWritten(kWriteTimeoutMs)) return false;
  }
  return true;
}

Bytes QtSerialPort::readAll() {
  bytesWaiting();
  const QByteArray data = port_.readAll();
  return Bytes(data.constData(), static_cast<std::size_t>(data.size()));
}

std::size_t QtSerialPort::bytesWaiting() {
  if (!port_.isOpen()) return 0;
  port_.waitForReadyRead(0);  // pulls in what the driver holds
  return static_cast<std::size_t>(port_.bytesAvailable());
}

std::string QtSerialPort::deviceName() {
  const auto entry = directory_.find(number_);
  return entry ? entry->deviceName.toStdString() : std::string();
}

}  // namespace vela
