#pragma once

#include <QString>
#include <chrono>
#include <map>
#include <optional>

#include "platform/serial_port.h"

namespace vela {

// Gives each serial device a port number, stable while it stays plugged in.
// System ports are listed by Qt and numbered from 5 upwards; devices named
// explicitly (a simulated scanner's link, an adapter the system does not
// list) keep the number they were given. USB serial adapters report a device
// name containing "USB Serial Port", as the connection poll expects.
class PortDirectory {
 public:
  static constexpr int kFirstSystemNumber = 5;
  static constexpr int kLastNumber = 255;

  struct Entry {
    QString path;
    QString deviceName;
  };

  // Puts the device at `path` in the directory as port `number`, reported as
  // a USB serial port.
  void addExplicit(int number, const QString& path);
  // Parses "N=PATH"; false when it is not of that form or N is outside 1..255.
  bool addExplicit(const QString& numberAndPath);

  std::optional<Entry> find(int number);
  // Absent, present and free, or present but found held by another program
  // at the last attempt to open it (until it disappears).
  PortStatus status(int number);
  void markBusy(int number);

 private:
  void RefreshSystemPorts();

  std::map<int, QString> explicit_;
  std::map<int, QString> busy_;  // number -> path found busy
  std::map<int, Entry> system_;
  std::chrono::steady_clock::time_point refreshedAt_{};
};

}  // namespace vela
