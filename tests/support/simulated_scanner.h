#pragma once

#include "sim/scanner/scanner_model.h"
#include "sim/scanner/simulated_ports.h"
#include "sim/virtual_clock.h"

namespace vela::test {

// A machine with one simulated scanner plugged in, on a virtual clock, and a
// session port object already set to its port number.
struct SimulatedScanner {
  static constexpr int kPort = 7;

  explicit SimulatedScanner(sim::ScannerConfig config = {})
      : device(std::move(config)), ports([this] { return clock.now(); }), line(ports.plug(kPort, device)), port(ports) {
    port.setPortNumber(kPort);
  }

  sim::VirtualClock clock;
  sim::ScannerModel device;
  sim::SimulatedPorts ports;
  sim::SimulatedLine& line;
  sim::SimulatedSerialPort port;
};

}  // namespace vela::test
