#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/keystroke_injector.h"

struct _XDisplay;

namespace vela {

// Types keys into the focused X window through the XTEST extension, on the
// user's current keyboard layout: each virtual key becomes the key that gives
// its keysym in the active group, with Shift or AltGr held around it where the
// layout needs them (the digits of a French layout). Opens its own display
// connection; without one (no DISPLAY, no XTEST) it reaches nowhere. Used by
// one thread at a time.
class XTestKeystrokeInjector : public KeystrokeInjector {
 public:
  XTestKeystrokeInjector();
  ~XTestKeystrokeInjector() override;
  XTestKeystrokeInjector(const XTestKeystrokeInjector&) = delete;
  XTestKeystrokeInjector& operator=(const XTestKeystrokeInjector&) = delete;

  // Nowhere without a display; in a Wayland session the display is XWayland's.
  KeystrokeReach reach() override;
  // The scan code of the key's X keycode (X keycodes are scan codes plus 8).
  std::uint8_t scanCode(std::uint8_t virtualKey) override;
  void keyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;

 private:
  // A key of the layout and the modifier keys to hold so that it gives a keysym.
  struct Stroke {
    unsigned keycode = 0;
    std::vector<unsigned> modifierKeys;
  };

  std::optional<Stroke> StrokeOf(std::uint8_t virtualKey);
  void Press(const Stroke& stroke);
  void Release(const Stroke& stroke);

  _XDisplay* display_ = nullptr;
  // The stroke each held key was pressed with, so its release matches.
  std::map<std::uint8_t, Stroke> held_;
};

}  // namespace vela
