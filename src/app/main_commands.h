#pragma once

#include "platform/dialogs.h"
#include "state/app_state.h"

namespace vela {

// The access code of test mode, given out by Chip Sentinel.
inline constexpr double kTestModeAccessCode = 483916;
// The character code of Ctrl+Enter / Ctrl+J reaching the main window.
inline constexpr int kTestModeKey = 10;

// Advanced > Reset Scanner: asks, and on OK marks the scanner for a reset at
// its next connection.
void ResetScannerCommand(Dialogs& dialogs, SharedFlags& flags);

// Advanced > Keyboard Wedge > Keyboard Wedge On: the item's new check mark.
bool ToggleKeyboardWedge(bool checked, Dialogs& dialogs);

// A key press that reached the main window: code 10 asks for the access code,
// and the right code switches test mode over.
void TestModeKeyPress(int characterCode, Dialogs& dialogs, SharedFlags& flags);

}  // namespace vela
