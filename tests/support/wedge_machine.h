#pragma once

#include <memory>

#include "state/app_state.h"
#include "support/fake_dialogs.h"
#include "support/recording_status.h"
#include "support/simulated_scanner.h"
#include "wedge/keyboard_wedge_output.h"

namespace vela::test {

// A scanner left in keyboard mode by its read session, and the keyboard-wedge
// output reading it on its keyboard port and typing through `keys`.
struct WedgeMachine {
  explicit WedgeMachine(KeystrokeInjector& keys)
      : sessionPort(scanner.ports), output(*state, scanner.port, status, keys, dialogs) {}

  // The end of a read session with "Keyboard Wedge On" checked: "RO" 1 and
  // "LP" on the session port, then keyboard mode on the same port.
  bool EnterKeyboardMode() {
    sessionPort.setPortNumber(SimulatedScanner::kPort);
    if (!sessionPort.open()) return false;
    sessionPort.write("RO" + MakeBytes({1}) + "\r");
    sessionPort.write("LP\r");
    sessionPort.readAll();
    sessionPort.close();
    state->session.WedgeMode = true;
    return output.Start(SimulatedScanner::kPort) && scanner.device.inKeyboardMode();
  }

  // One WedgeTimer tick, half a second after the previous one.
  void Tick() {
    scanner.clock.advance(0.5);
    output.Tick();
  }

  SimulatedScanner scanner;
  sim::SimulatedSerialPort sessionPort;
  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  RecordingStatus status;
  FakeDialogs dialogs;
  KeyboardWedgeOutput output;
};

}  // namespace vela::test
