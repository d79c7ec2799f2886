#pragma once

#include <cstdint>

namespace vela {

// The X keysym of a virtual-key code: the key a user of any layout knows by
// that name (digits and letters by the character they type, Enter, Tab,
// Backspace, Escape, Space, F1..F24, the editing, arrow and keypad keys, and
// the punctuation keys of a US keyboard by their character). 0 (NoSymbol)
// for a code that names no key.
unsigned long KeysymOfVirtualKey(std::uint8_t virtualKey);

}  // namespace vela
