/*
 * Maps a virtual-key code to an X keysym. Digits, letters, keypad digits and F1 to F24 are
 * computed from contiguous ranges. Every other key comes from a fixed table. Any code that neither
 * covers gives NoSymbol.
 */
#include "platform/x11/virtual_key_symbols.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <map>

namespace vela {
namespace {

const std::map<std::uint8_t, unsigned long>& NamedKeys() {
  // The table is built once, on first use. Codes 16, 17 and 18 give the same left-hand keysyms as
  // 160, 162 and 164. Codes 42 and 44 both give XK_Print.
  static const std::map<std::uint8_t, unsigned long> keys{
      {8, XK_BackSpace},
      {9, XK_Tab},
      {12, XK_Clear},
      {13, XK_Return},
      {16, XK_Shift_L},
      {17, XK_Control_L},
      {18, XK_Alt_L},
      {19, XK_Pause},
      {20, XK_Caps_Lock},
      {27, XK_Escape},
      {32, XK_space},
      {33, XK_Prior},
      {34, XK_Next},
      {35, XK_End},
      {36, XK_Home},
      {37, XK_Left},
      {38, XK_Up},
      {39, XK_Right},
      {40, XK_Down},
      {41, XK_Select},
      {42, XK_Print},
      {43, XK_Execute},
      {44, XK_Print},
      {45, XK_Insert},
      {46, XK_Delete},
      {47, XK_Help},
      {91, XK_Super_L},
      {92, XK_Super_R},
      {93, XK_Menu},
      {106, XK_KP_Multiply},
      {107, XK_KP_Add},
      {108, XK_KP_Separator},
      {109, XK_KP_Subtract},
      {110, XK_KP_Decimal},
      {111, XK_KP_Divide},
      {144, XK_Num_Lock},
      {145, XK_Scroll_Lock},
      {160, XK_Shift_L},
      {161, XK_Shift_R},
      {162, XK_Control_L},
      {163, XK_Control_R},
      {164, XK_Alt_L},
      {165, XK_Alt_R},
      {186, XK_semicolon},
      {187, XK_equal},
      {188, XK_comma},
      {189, XK_minus},
      {190, XK_period},
      {191, XK_slash},
      {192, XK_grave},
      {219, XK_bracketleft},
      {220, XK_backslash},
      {221, XK_bracketright},
      {222, XK_apostrophe},
  };
  return keys;
}

}  // namespace

unsigned long KeysymOfVirtualKey(std::uint8_t virtualKey) {
  // '0' to '9' are codes 48 to 57. For example, 53 gives XK_0 + 5, which is XK_5.
  if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
  // The letter keys type lower case unless Shift or Caps Lock is on.
  if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
  // Codes 96 to 105 are the keypad digits: 99 gives XK_KP_3.
  if (virtualKey >= 96 && virtualKey <= 105) return XK_KP_0 + (virtualKey - 96);
  // Codes 112 to 135 are the 24 function keys: 112 gives XK_F1 and 135 gives XK_F24.
  if (virtualKey >= 112 && virtualKey <= 135) return XK_F1 + (virtualKey - 112);
  const auto named = NamedKeys().find(virtualKey);
  // A code not in the table, 50 being a digit and so never reaching here, gives NoSymbol; 200, for
  // example, gives NoSymbol.
  return named == NamedKeys().end() ? NoSymbol : named->second;
}

}  // namespace vela
