#pragma once

#include <cstdint>

#include "platform/dialogs.h"
#include "platform/keystroke_injector.h"
#include "platform/serial_port.h"
#include "scanner/status_line.h"
#include "state/app_state.h"
#include "wedge/wedge_buffer.h"

namespace vela {

// Presses and releases the key of one character: its byte code is the
// virtual-key code, and the key-up carries the scan code with bit 7 set.
void TypeCharacter(KeystrokeInjector& keys, std::uint8_t character);

// Keyboard-wedge output: while a scanner is in keyboard mode, each chip
// number it reads is typed into the focused application, followed by the end
// key. Runs on the scanner link's thread, on a port of its own, the keyboard port.
class KeyboardWedgeOutput {
 public:
  KeyboardWedgeOutput(AppState& state, SerialPort& keyboardPort, StatusLine& status, KeystrokeInjector& keys,
                      Dialogs& dialogs);

  // Keyboard mode begins on port P: the keyboard port is set to P and opened (false
  // when it cannot be); the caller then enables the WedgeTimer. What an
  // earlier attachment left unfinished is dropped. When this desktop cannot
  // type into other programs the user is told, once a run.
  bool Start(int port);
  // Keyboard mode ends: the keyboard port is closed. WedgeMode and any untyped rest stay.
  void Stop();
  // One WedgeTimer tick: types every whole number that has arrived, each
  // followed by the end key, and shows it in the status line.
  void Tick();

  const WedgeBuffer& buffer() const { return buffer_; }

 private:
  AppState& state_;
  SerialPort& port_;
  StatusLine& status_;
  KeystrokeInjector& keys_;
  Dialogs& dialogs_;
  WedgeBuffer buffer_;
  bool toldCannotType_ = false;
};

}  // namespace vela
