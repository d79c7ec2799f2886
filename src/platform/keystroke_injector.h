#pragma once

#include <cstdint>

namespace vela {

// Flags of one key event.
inline constexpr std::uint32_t kKeyDown = 0;
inline constexpr std::uint32_t kKeyUp = 2;

// Which programs the typed keys reach.
enum class KeystrokeReach {
  Nowhere,          // no program may type into others here (no X display, no XTEST extension)
  X11ProgramsOnly,  // a Wayland session: only the programs that run through XWayland
  Everywhere,
};

// Types keys into whichever application has the keyboard focus. Keys are
// named by virtual-key code: 48..57 the digits, 65..90 the letters, 13 Enter,
// 9 Tab, 8 Backspace, 27 Escape, 32 Space, 112..123 F1..F12, and so on.
class KeystrokeInjector {
 public:
  virtual ~KeystrokeInjector() = default;

  // Where key events go on this desktop; with Nowhere they are dropped.
  virtual KeystrokeReach reach() = 0;
  // The keyboard's hardware scan code of a virtual key; 0 when no key of the
  // current layout gives it.
  virtual std::uint8_t scanCode(std::uint8_t virtualKey) = 0;
  // One key event: kKeyDown presses the key, kKeyUp releases it.
  virtual void keyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) = 0;
};

}  // namespace vela
