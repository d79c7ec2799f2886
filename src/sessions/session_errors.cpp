#include "sessions/session_errors.h"

namespace vela {

void ShowUsbFail(SessionView& view, const std::string& failedCommand) {
  view.showErrorBox("Device Unplugged during write: " + failedCommand, "USB Fail");
}

void ShowSoftwareError(SessionView& view, const std::string& failedCommand) {
  view.showErrorBox("Software Error - " + failedCommand + ", please close and restart the program", "");
}

}  // namespace vela
