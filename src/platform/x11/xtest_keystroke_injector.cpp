/*
 * Fakes key presses through XTEST so that each virtual key gives its keysym on the current XKB
 * layout. The constructor keeps a display only if both XTEST and XKB are present. On each press,
 * StrokeOf reads the live keymap and state and searches every keycode of the active group for the
 * keysym. It picks the key that needs the fewest held modifiers, and Press sends the modifiers,
 * then the key. held_ remembers that stroke, so the release undoes exactly those keys in reverse
 * order, even if the layout changed in between.
 */
#include "platform/x11/xtest_keystroke_injector.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <bit>
#include <utility>

#include "platform/x11/virtual_key_symbols.h"
#include "platform/x11/wayland_session.h"

namespace vela {
namespace {

// X keycodes are the keyboard's scan codes plus 8.
constexpr unsigned kKeycodeOffset = 8;
// These are the eight core X modifiers: Shift, Lock, Control and Mod1 to Mod5, as bits 0 to 7 of a
// state mask.
constexpr unsigned kModifierCount = 8;

// Pressing one of these keys would toggle a lasting state instead of holding a modifier.
bool IsLockingKey(KeySym symbol) {
  return symbol == XK_Caps_Lock || symbol == XK_Shift_Lock || symbol == XK_Num_Lock || symbol == XK_Scroll_Lock;
}

// Only the lower-case Latin letter keysyms count here, which are what KeysymOfVirtualKey gives for
// letters.
bool IsLetter(KeySym symbol) { return symbol >= XK_a && symbol <= XK_z; }

// The key that sets each of the eight modifiers. Modifiers set by a locking
// key (Caps Lock, Num Lock) are never pressed: that would toggle them.
struct ModifierKeys {
  // key[i] is the first non-locking keycode bound to modifier i, or 0 when it has none. A bit in
  // `locking` is set when any key of that modifier is a locking key.
  std::array<KeyCode, kModifierCount> key{};
  unsigned locking = 0;

  // A modifier can be held only if it has a key and no locking key. For example, Lock bound to
  // Caps_Lock drops out, while Shift bound to Shift_L stays. A modifier bound to both kinds of key
  // drops out as well.
  unsigned pressable() const {
    unsigned mask = 0;
    for (unsigned i = 0; i < kModifierCount; ++i) {
      if (key[i] != 0 && (locking & (1u << i)) == 0) mask |= 1u << i;
    }
    return mask;
  }
};

ModifierKeys ReadModifierKeys(Display* display) {
  ModifierKeys keys;
  // Without a mapping, no modifier can be pressed, so only keys that need no modifier can be
  // typed.
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr) return keys;
  for (unsigned modifier = 0; modifier < kModifierCount; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      // modifiermap is flat, with max_keypermod slots per modifier in order; unused slots hold 0.
      const KeyCode key = map->modifiermap[modifier * map->max_keypermod + i];
      if (key == 0) continue;
      // A key is judged by its keysym at group 0, level 0.
      if (IsLockingKey(XkbKeycodeToKeysym(display, key, 0, 0))) {
        keys.locking |= 1u << modifier;
      } else if (keys.key[modifier] == 0) {
        keys.key[modifier] = key;
      }
    }
  }
  XFreeModifiermap(map);
  return keys;
}

// The shift level a key of a group gives under a modifier state.
unsigned LevelOf(XkbDescPtr xkb, KeyCode key, unsigned group, unsigned modifiers) {
  // The key type maps combinations of its own modifiers to shift levels. Modifiers outside its
  // mask are ignored, so Shift with Num Lock on a Shift-only type still gives Shift's level.
  const XkbKeyTypePtr type = XkbKeyKeyType(xkb, key, group);
  const unsigned relevant = modifiers & type->mods.mask;
  for (unsigned i = 0; i < type->map_count; ++i) {
    const XkbKTMapEntryRec& entry = type->map[i];
    if (entry.active && entry.mods.mask == relevant) return entry.level;
  }
  // No matching entry means the base level, 0.
  return 0;
}

// The fewest modifiers to hold so that the key gives `level`, on top of the
// locked and latched ones (Caps Lock on, say); nothing when no choice does.
std::optional<unsigned> ModifiersForLevel(XkbDescPtr xkb, KeyCode key, unsigned group, unsigned level, unsigned sticky,
                                          unsigned pressable) {
  // Only modifiers that the key type looks at and that can be pressed are worth trying.
  const unsigned choices = XkbKeyKeyType(xkb, key, group)->mods.mask & pressable;
  std::optional<unsigned> best;
  // The loop visits every subset of `choices`, from all of them down to none. For example, choices
  // 0b101 gives 101, 100, 001, 000. Sticky modifiers are always included, so a locked one that
  // blocks the level gives nothing. On a tie in modifier count, the subset found first wins.
  for (unsigned held = choices;; held = (held - 1) & choices) {
    if (LevelOf(xkb, key, group, sticky | held) == level && (!best || std::popcount(held) < std::popcount(*best))) {
      best = held;
    }
    if (held == 0) break;
  }
  return best;
}

}  // namespace

// display_ stays null unless the display opens and has both extensions. Then reach() is Nowhere
// and keyEvent does nothing.
XTestKeystrokeInjector::XTestKeystrokeInjector() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  int event = 0, error = 0, major = 0, minor = 0;
  // The XKB version this code was built against is passed in, for the server to check against its
  // own.
  int xkbOpcode = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor) ||
      !XkbQueryExtension(display, &xkbOpcode, &event, &error, &xkbMajor, &xkbMinor)) {
    XCloseDisplay(display);
    return;
  }
  display_ = display;
}

XTestKeystrokeInjector::~XTestKeystrokeInjector() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

KeystrokeReach XTestKeystrokeInjector::reach() {
  if (display_ == nullptr) return KeystrokeReach::Nowhere;
  return IsWaylandSession() ? KeystrokeReach::X11ProgramsOnly : KeystrokeReach::Everywhere;
}

// For example, keycode 38 gives scan code 30. A keycode of 8 or below, one above 0x7F + 8, or a
// key the layout cannot type gives 0.
std::uint8_t XTestKeystrokeInjector::scanCode(std::uint8_t virtualKey) {
  const std::optional<Stroke> stroke = StrokeOf(virtualKey);
  if (!stroke || stroke->keycode <= kKeycodeOffset || stroke->keycode - kKeycodeOffset > 0x7F) return 0;
  return static_cast<std::uint8_t>(stroke->keycode - kKeycodeOffset);
}

// The scan code passed in is not used, because the key is found from the layout. A release with no
// recorded press sends nothing. XFlush pushes the events out at once, since there is no event loop
// to flush them.
void XTestKeystrokeInjector::keyEvent(std::uint8_t virtualKey, std::uint8_t, std::uint32_t flags) {
  if (display_ == nullptr) return;
  if ((flags & kKeyUp) == 0) {
    const std::optional<Stroke> stroke = StrokeOf(virtualKey);
    if (!stroke) return;
    Press(*stroke);
    // The release must use the stroke recorded here, because the layout may change while the key
    // is held.
    held_[virtualKey] = *stroke;
  } else if (const auto held = held_.find(virtualKey); held != held_.end()) {
    Release(held->second);
    held_.erase(held);
  }
  XFlush(display_);
}

// Looked up afresh for every key, so a change of layout or group applies at once.
std::optional<XTestKeystrokeInjector::Stroke> XTestKeystrokeInjector::StrokeOf(std::uint8_t virtualKey) {
  const KeySym symbol = KeysymOfVirtualKey(virtualKey);
  // Without a display, or for a code that names no key, there is nothing to press.
  if (display_ == nullptr || symbol == NoSymbol) return std::nullopt;
  XkbStateRec state{};
  // The keymap is read from the server on every call and freed on every path out.
  XkbDescPtr xkb = XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  if (xkb == nullptr || XkbGetState(display_, XkbUseCoreKbd, &state) != Success) {
    if (xkb != nullptr) XkbFreeKeyboard(xkb, 0, True);
    return std::nullopt;
  }
  // Locked and latched modifiers are already in effect, so they are counted in but never pressed.
  const unsigned sticky = state.locked_mods | state.latched_mods;
  const ModifierKeys modifierKeys = ReadModifierKeys(display_);
  std::optional<std::pair<unsigned, unsigned>> best;  // keycode, modifiers to hold
  for (unsigned key = xkb->min_key_code; key <= xkb->max_key_code; ++key) {
    const unsigned groups = XkbKeyNumGroups(xkb, key);
    if (groups == 0) continue;
    // A key with fewer groups than the active one uses the group number modulo its count. For
    // example, with active group 2, a key with two groups uses group 0.
    const unsigned group = state.group % groups;
    for (unsigned level = 0; level < XkbKeyGroupWidth(xkb, key, group); ++level) {
      if (XkbKeySymEntry(xkb, key, level, group) != symbol) continue;
      // A letter key is pressed bare: its case is what Shift and Caps Lock make it.
      const std::optional<unsigned> held =
          IsLetter(symbol) && level == 0
              ? std::optional<unsigned>(0)
              : ModifiersForLevel(xkb, static_cast<KeyCode>(key), group, level, sticky, modifierKeys.pressable());
      // The key needing the fewest held modifiers wins. On a tie, the lower keycode is kept, since
      // only strictly fewer replaces it.
      if (held && (!best || std::popcount(*held) < std::popcount(best->second))) best = {key, *held};
    }
  }
  XkbFreeKeyboard(xkb, 0, True);
  if (!best) return std::nullopt;
  // Each bit of the chosen mask becomes that modifier's key. Masks come only from pressable
  // modifiers, so none of those keycodes is 0.
  Stroke stroke{best->first, {}};
  for (unsigned i = 0; i < kModifierCount; ++i) {
    if (best->second & (1u << i)) stroke.modifierKeys.push_back(modifierKeys.key[i]);
  }
  return stroke;
}

// Modifiers go down first, so the key arrives with them already held.
void XTestKeystrokeInjector::Press(const Stroke& stroke) {
  for (const unsigned modifier : stroke.modifierKeys) XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
  XTestFakeKeyEvent(display_, stroke.keycode, True, CurrentTime);
}

// The key comes up before its modifiers, and the modifiers come up in reverse order.
void XTestKeystrokeInjector::Release(const Stroke& stroke) {
  XTestFakeKeyEvent(display_, stroke.keycode, False, CurrentTime);
  for (auto modifier = stroke.modifierKeys.rbegin(); modifier != stroke.modifierKeys.rend(); ++modifier) {
    XTestFakeKeyEvent(display_, *modifier, False, CurrentTime);
  }
}

}  // namespace vela
