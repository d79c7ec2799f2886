/*
 * Types the chip numbers that a scanner in keyboard mode sends on its own port into the focused
 * program. Start clears the WedgeBuffer, opens the keyboard port and warns once per run about
 * where keys can reach. Each Tick then moves waiting bytes into the buffer, takes out the whole
 * numbers and types them key by key. Stop only closes the port.
 */
#include "wedge/keyboard_wedge_output.h"

namespace vela {
namespace {

constexpr std::uint8_t kReleasedScanCodeBit = 0x80;

constexpr const char* kCannotTypeMessage =
    "Keyboard wedge mode cannot type chip numbers on this desktop: typing into other programs needs an X11 "
    "session with the XTEST extension (on Wayland, log in to an X11 session instead). The scanner stays in "
    "keyboard mode, but nothing will be typed.";

constexpr const char* kX11ProgramsOnlyMessage =
    "Your desktop is a Wayland session. In keyboard wedge mode the chip numbers are typed only into programs "
    "that run through XWayland, the desktop's support for older X11 programs; programs made for Wayland receive "
    "nothing. To have the numbers typed into every program, log out, choose an X11 "
    "session at the login screen (often called \"GNOME on Xorg\" or \"Plasma (X11)\"), log in and start the "
    "companion again.";

constexpr const char* kPortNotReopenedMessage =
    "The scanner is in keyboard mode, but its port could not be opened again, so the chip numbers it reads "
    "cannot be typed. Unplug the scanner, wait for it to switch off, and plug it back in.";

}  // namespace

void TypeCharacter(KeystrokeInjector& keys, std::uint8_t character) {
  const std::uint8_t virtualKey = character;
  // The injector supplies the scan code for the virtual key; the same code goes out on key-down
  // and, with the release bit, on key-up.
  const std::uint8_t scanCode = keys.scanCode(virtualKey);
  keys.keyEvent(virtualKey, scanCode, kKeyDown);
  keys.keyEvent(virtualKey, scanCode | kReleasedScanCodeBit, kKeyUp);
}

KeyboardWedgeOutput::KeyboardWedgeOutput(AppState& state, SerialPort& keyboardPort, StatusLine& status,
                                         KeystrokeInjector& keys, Dialogs& dialogs)
    : state_(state), port_(keyboardPort), status_(status), keys_(keys), dialogs_(dialogs) {}

bool KeyboardWedgeOutput::Start(int port) {
  // The start of a number from a scanner since unplugged would prefix the
  // new scanner's first number.
  buffer_.clear();
  port_.setPortNumber(port);
  // On failure the reach warning is not shown, so it is still given on the next successful Start.
  if (!port_.open()) {
    Tell(kPortNotReopenedMessage);
    return false;
  }
  TellReachOnce();
  return true;
}

// Where the typed keys cannot reach every program the owner is told, the
// first time keyboard mode starts.
void KeyboardWedgeOutput::TellReachOnce() {
  if (toldReach_) return;
  toldReach_ = true;
  switch (keys_.reach()) {
    case KeystrokeReach::Nowhere:
      Tell(kCannotTypeMessage);
      break;
    case KeystrokeReach::X11ProgramsOnly:
      Tell(kX11ProgramsOnlyMessage);
      break;
    case KeystrokeReach::Everywhere:
      break;
  }
}

void KeyboardWedgeOutput::Tell(const char* message) {
  dialogs_.messageBox(message, "", BoxIcon::Exclamation, BoxButtons::Ok);
}

void KeyboardWedgeOutput::Stop() { port_.close(); }

void KeyboardWedgeOutput::Tick() {
  // While WedgeMode is off, arriving bytes stay unread in the port.
  if (!state_.session.WedgeMode) return;
  if (port_.bytesWaiting() == 0) return;
  buffer_.append(port_.readAll());
  const std::string numbers = buffer_.takeWholeNumbers();
  // A number whose end has not arrived yet stays in the buffer and is typed on a later tick.
  if (numbers.empty()) return;
  // Each number's CR becomes the end key, so every number ends alike.
  const auto endKey = static_cast<std::uint8_t>(state_.flags.WedgeEndCode.load());
  for (const char c : numbers) TypeCharacter(keys_, c == kNumberEnd ? endKey : static_cast<std::uint8_t>(c));
  // The status line gets all the numbers of this tick as one text.
  status_.showStatus(numbers);
}

}  // namespace vela
