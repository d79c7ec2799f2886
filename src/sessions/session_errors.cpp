/*
 * Builds the message boxes a scanner session shows when a step fails or downloaded data is at
 * risk, each through the view's error box with fixed text around the caller's details.
 */
#include "sessions/session_errors.h"

namespace vela {

void ShowUsbFail(SessionView& view, const std::string& failedCommand) {
  // Takes whatever the failed step left in FailedCommand, such as "SE2" from the scan-area clear.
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

// Needs sent above listed, which KeepScannedChipsForRecordsNotListed checks before calling; with
// 3105 sent and 3100 listed the box says 5 are not listed.
void ShowRecordsNotListed(SessionView& view, std::size_t sent, std::size_t listed) {
  view.showErrorBox("The scanner sent " + std::to_string(sent) +
                        " chip records, more than one download can list: " + std::to_string(sent - listed) +
                        " of them are not listed. The scanned chips are not cleared "
                        "from the scanner, so that none of them is lost; please contact +44(0) 1632 960471 for "
                        "assistance",
                    "");
}

void ShowJournalNotWritten(SessionView& view, const std::string& path) {
  view.showErrorBox("The chips just downloaded could not be added to the scan journal " + path +
                        ". Save them with File > Save before you close the program.",
                    "");
}

}  // namespace vela
