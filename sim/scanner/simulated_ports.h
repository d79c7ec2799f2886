#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/serial_port.h"
#include "sim/scanner/scanner_model.h"
#include "sim/scanner/simulated_line.h"

namespace vela::sim {

// The serial ports of a simulated machine: devices plugged in at port numbers.
class SimulatedPorts {
 public:
  explicit SimulatedPorts(std::function<double()> now) : now_(std::move(now)) {}

  // Plugs a device in at a port number; its line is returned for options and inspection.
  SimulatedLine& plug(int number, ScannerModel& device, const std::string& deviceName = "");
  void unplug(int number);
  // The port is present but held by another program.
  void setInUse(int number, bool inUse);
  // The port is present but the user may not open it.
  void setPermissionDenied(int number, bool denied);
  bool permissionDenied(int number) const;

  PortStatus status(int number) const;
  std::string deviceName(int number) const;
  SimulatedLine* line(int number);
  // Changes whenever the device at that number is plugged or unplugged.
  int generation(int number) const;

 private:
  struct Port {
    std::unique_ptr<SimulatedLine> line;
    std::string deviceName;
    bool present = false;
    bool inUse = false;
    bool permissionDenied = false;
    int generation = 0;
  };
  std::function<double()> now_;
  std::map<int, Port> ports_;
};

// One serial port object over the simulated machine.
class SimulatedSerialPort : public SerialPort {
 public:
  explicit SimulatedSerialPort(SimulatedPorts& ports) : ports_(ports) {}

  void setPortNumber(int number) override { number_ = number; }
  int portNumber() const override { return number_; }
  bool open() override;
  OpenFailure lastOpenFailure() const override { return failure_; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  bool write(const Bytes& bytes) override;
  Bytes readAll() override;
  std::size_t bytesWaiting() override;
  std::string deviceName() override { return ports_.deviceName(number_); }
  PortStatus portStatus(int number) override { return ports_.status(number); }

 private:
  // The line while the device this port was opened on is still plugged in.
  SimulatedLine* Connected();

  SimulatedPorts& ports_;
  int number_ = 0;
  bool open_ = false;
  int openedGeneration_ = -1;
  OpenFailure failure_ = OpenFailure::None;
};

}  // namespace vela::sim
