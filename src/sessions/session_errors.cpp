#include "sessions/session_errors.h"

namespace vela {

void ShowUsbFail(SessionView& view, const std::string& failedCommand) {
  view.showErrorBox("Device Unplugged during write: " + failedCommand, "USB Fail");
}

void ShowSoftwareError(SessionView& view, const std::string& failedCommand) {
  view.showErrorBox("Software Error - " + failedCommand + ", please close and restart the program", "");
}

void ShowLostListFull(SessionView& view) {
  view.showErrorBox(
      "Lost list full: the scanner has no room for the whole lost-animal list, please contact +44(0) 1632 960471 "
      "for assistance",
      "");
}

}  // namespace vela
