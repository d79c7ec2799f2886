#include "wedge/keyboard_wedge_output.h"

namespace vela {
namespace {

constexpr std::uint8_t kReleasedScanCodeBit = 0x80;

constexpr const char* kCannotTypeMessage =
    "Keyboard wedge mode cannot type chip numbers on this desktop: typing into other programs needs an X11 "
    "session with the XTEST extension (on Wayland, log in to an X11 session instead). The scanner stays in "
    "keyboard mode, but nothing will be typed.";

}  // namespace

void TypeCharacter(KeystrokeInjector& keys, std::uint8_t character) {
  const std::uint8_t virtualKey = character;
  const std::uint8_t scanCode = keys.scanCode(virtualKey);
  keys.keyEvent(virtualKey, scanCode, kKeyDown);
  keys.keyEvent(virtualKey, scanCode | kReleasedScanCodeBit, kKeyUp);
}

KeyboardWedgeOutput::KeyboardWedgeOutput(AppState& state, SerialPort& keyboardPort, StatusLine& status,
                                         KeystrokeInjector& keys, Dialogs& dialogs)
    : state_(state), port_(keyboardPort), status_(status), keys_(keys), dialogs_(dialogs) {}

bool KeyboardWedgeOutput::Start(int port) {
  if (!toldCannotType_ && !keys_.available()) {
    toldCannotType_ = true;
    dialogs_.messageBox(kCannotTypeMessage, "", BoxIcon::Exclamation, BoxButtons::Ok);
  }
  // The start of a number from a scanner since unplugged would prefix the
  // new scanner's first number.
  buffer_.clear();
  port_.setPortNumber(port);
  return port_.open();
}

void KeyboardWedgeOutput::Stop() { port_.close(); }

void KeyboardWedgeOutput::Tick() {
  if (!state_.session.WedgeMode) return;
  if (port_.bytesWaiting() == 0) return;
  buffer_.append(port_.readAll());
  const std::string numbers = buffer_.takeWholeNumbers();
  if (numbers.empty()) return;
  // Each number's CR becomes the end key, so every number ends alike.
  const auto endKey = static_cast<std::uint8_t>(state_.flags.WedgeEndCode.load());
  for (const char c : numbers) TypeCharacter(keys_, c == kNumberEnd ? endKey : static_cast<std::uint8_t>(c));
  status_.showStatus(numbers);
}

}  // namespace vela
