#include "platform/qt/qt_serial_port.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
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
  // Qt opens and configures the device; the bytes then go straight through
  // its descriptor, without Qt's buffers, so that a command costs one write
  // and its reply one read.
  descriptor_ = port_.handle();
  ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
  // Where the driver has no low-latency setting the port works as it is,
  // only each reply waits for the adapter's own timer.
  RequestLowLatency(descriptor_, control_);
  if (inputWait_) inputWait_->watch(descriptor_);
  return true;
}

void QtSerialPort::close() {
  if (!port_.isOpen()) return;
  if (inputWait_) inputWait_->unwatch(descriptor_);
  port_.close();
  descriptor_ = -1;
}

// One system call hands the bytes to the driver; a wait is needed only when
// the driver's buffer is full.
bool QtSerialPort::write(const Bytes& bytes) {
  if (!port_.isOpen()) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    pollfd room{descriptor_, POLLOUT, 0};
    if (::poll(&room, 1, kWriteTimeoutMs) <= 0) return false;
  }
  return true;
}

// What the driver holds, read in blocks until one comes back short: a reply
// of a few bytes costs one read.
Bytes QtSerialPort::readAll() {
  Bytes data;
  if (!port_.isOpen()) return data;
  char block[16384];
  for (;;) {
    const ssize_t n = ::read(descriptor_, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // nothing more now, or the device is gone
    data.append(block, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof block) break;
  }
  return data;
}

std::size_t QtSerialPort::bytesWaiting() {
  if (!port_.isOpen()) return 0;
  int waiting = 0;
  return ::ioctl(descriptor_, FIONREAD, &waiting) == 0 && waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
}

std::string QtSerialPort::deviceName() {
  const auto entry = directory_.find(number_);
  return entry ? entry->deviceName.toStdString() : std::string();
}

}  // namespace vela
