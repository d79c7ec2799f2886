/*
 * Keeps simulated serial ports by number, each with a line object, a name and present, in-use and
 * permission flags; plug and unplug bump the port's generation. A SimulatedSerialPort opened on a
 * number records that generation, and every write or read goes through Connected, which gives no
 * line once the generation has changed. An unplug therefore cuts an open port off for good, even
 * after a device is plugged in again at the same number, until it is closed and opened anew.
 */
#include "sim/scanner/simulated_ports.h"

namespace vela::sim {

SimulatedLine& SimulatedPorts::plug(int number, ScannerModel& device, const std::string& deviceName) {
  Port& port = ports_[number];
  // The line object stays the same across plugs, so references to it hold.
  if (port.line)
    port.line->reconnect(device);
  else
    port.line = std::make_unique<SimulatedLine>(device, now_);
  // Port 3 with no name given is called "USB Serial Port (COM3)".
  port.deviceName = deviceName.empty() ? "USB Serial Port (COM" + std::to_string(number) + ")" : deviceName;
  port.present = true;
  // Plugging in clears in-use but keeps a permission refusal set earlier.
  port.inUse = false;
  ++port.generation;
  return *port.line;
}

void SimulatedPorts::unplug(int number) {
  auto it = ports_.find(number);
  if (it == ports_.end()) return;
  // The entry and its line object stay, but line() and deviceName() act as if absent.
  it->second.present = false;
  ++it->second.generation;
}

// Creates the entry when missing; it still reads Absent until a device is plugged in.
void SimulatedPorts::setInUse(int number, bool inUse) { ports_[number].inUse = inUse; }

void SimulatedPorts::setPermissionDenied(int number, bool denied) { ports_[number].permissionDenied = denied; }

bool SimulatedPorts::permissionDenied(int number) const {
  auto it = ports_.find(number);
  return it != ports_.end() && it->second.permissionDenied;
}

PortStatus SimulatedPorts::status(int number) const {
  auto it = ports_.find(number);
  if (it == ports_.end() || !it->second.present) return PortStatus::Absent;
  return it->second.inUse ? PortStatus::InUse : PortStatus::Free;
}

std::string SimulatedPorts::deviceName(int number) const {
  auto it = ports_.find(number);
  return it == ports_.end() || !it->second.present ? std::string() : it->second.deviceName;
}

SimulatedLine* SimulatedPorts::line(int number) {
  auto it = ports_.find(number);
  return it == ports_.end() || !it->second.present ? nullptr : it->second.line.get();
}

int SimulatedPorts::generation(int number) const {
  auto it = ports_.find(number);
  // An unknown number reports generation 0.
  return it == ports_.end() ? 0 : it->second.generation;
}

bool SimulatedSerialPort::open() {
  failure_ = OpenFailure::None;
  if (open_ || ports_.status(number_) != PortStatus::Free) {
    // A port already open here fails as Other unless its number is in use, which gives Busy; an
    // absent port gives Other.
    failure_ = ports_.status(number_) == PortStatus::InUse ? OpenFailure::Busy : OpenFailure::Other;
    return false;
  }
  // Permission is checked only once the port is present and free.
  if (ports_.permissionDenied(number_)) {
    failure_ = OpenFailure::PermissionDenied;
    return false;
  }
  open_ = true;
  openedGeneration_ = ports_.generation(number_);
  return true;
}

SimulatedLine* SimulatedSerialPort::Connected() {
  // Reads and writes go through here, so after an unplug write returns false, readAll returns
  // nothing and bytesWaiting returns 0.
  if (!open_ || ports_.generation(number_) != openedGeneration_) return nullptr;
  return ports_.line(number_);
}

bool SimulatedSerialPort::write(const Bytes& bytes) {
  SimulatedLine* line = Connected();
  if (line == nullptr) return false;
  line->hostWrite(bytes);
  return true;
}

Bytes SimulatedSerialPort::readAll() {
  SimulatedLine* line = Connected();
  return line == nullptr ? Bytes() : line->take();
}

std::size_t SimulatedSerialPort::bytesWaiting() {
  SimulatedLine* line = Connected();
  return line == nullptr ? 0 : line->available();
}

}  // namespace vela::sim
