/*
 * Main-window commands that ask the user through message and input boxes and then set flags shared
 * with the scanner link.
 */
#include "app/main_commands.h"

#include "common/numeric_text.h"

namespace vela {

void ResetScannerCommand(Dialogs& dialogs, SharedFlags& flags) {
  if (dialogs.messageBox("Are you Sure you want to reset the scanner?", "Loss of information", BoxIcon::Exclamation,
                         BoxButtons::OkCancel) != BoxAnswer::Ok) {
    return;
  }
  dialogs.messageBox(
      "Please unplug any attached scanners and then click OK and wait for 5 seconds before plugging the scanner "
      "back in.",
      "", BoxIcon::None, BoxButtons::Ok);
  // The flag is set only after the user has confirmed the unplugging instructions.
  flags.ResetPending = true;
}

bool ToggleKeyboardWedge(bool checked, Dialogs& dialogs) {
  // `checked` is the old state; the message appears only when the wedge is being switched off.
  const bool nowChecked = !checked;
  if (!nowChecked) {
    dialogs.messageBox("Unplug the scanner and wait for it to switch off before plugging back into the computer", "",
                       BoxIcon::Information, BoxButtons::Ok);
  }
  return nowChecked;
}

void TestModeKeyPress(int characterCode, Dialogs& dialogs, SharedFlags& flags) {
  if (characterCode != kTestModeKey) return;
  dialogs.messageBox("This will put the software in test mode until the program is restarted", "", BoxIcon::None,
                     BoxButtons::Ok);
  const std::string entry =
      dialogs.inputBox("Please enter code from Chip Sentinel", "Authorization code required", "").value_or("");
  // Each correct entry flips the flag, so entering the code a second time turns test mode off
  // again.
  if (NumericValue(entry) == kTestModeAccessCode) flags.TestMode = !flags.TestMode;
}

}  // namespace vela
