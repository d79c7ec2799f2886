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

  // Keyboard mode begins on port P: the keyboard port is set to P and opened;
  // the caller then enables the WedgeTimer. What an earlier attachment left
  // unfinished is dropped. When the port cannot be opened the user is told
  // and the result is false. When the keys cannot reach every program of this
  // desktop (none at all, or only X11 ones in a Wayland session) the user is
  // told too, once a run.
  bool Start(int port);
  // Keyboard mode ends: the keyboard port is closed. WedgeMode and any untyped rest stay.
  void Stop();
  // One WedgeTimer tick: types every whole number that has arrived, each
  // followed by the end key, and shows it in the status line.
  void Tick();

  const WedgeBuffer& buffer() const { return buffer_; }

 private:
  void TellReachOnce();
  void Tell(const char* message);

  AppState& state_;
  SerialPort& port_;
  StatusLine& status_;
  KeystrokeInjector& keys_;
  Dialogs& dialogs_;
  WedgeBuffer buffer_;
  bool toldReach_ = false;
};

}  // namespace vela
