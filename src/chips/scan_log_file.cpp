/*
 * Proposes a name for the scan log and writes the log, plus one CR LF, to the file the user picks.
 * A failed write shows a box that names the file only.
 */
#include "chips/scan_log_file.h"

#include "platform/atomic_file.h"

namespace vela {

std::string ProposedScanLogName(const LocalDateTime& when) {
  return FormatDate(when, "_") + "_" + FormatTime(when, "_") + "_Chip_Numbers";
}

void SaveScanLogCommand(const std::string& scanLog, const LocalDateTime& now, FileDialogs& fileDialogs,
                        Dialogs& dialogs) {
  const auto name =
      fileDialogs.saveFileName("Save As", FileFilter{"All Files (*.txt)", "*.txt"}, ProposedScanLogName(now));
  // A cancelled dialog or an empty name ends the command silently.
  if (!name || name->empty()) return;
  // The written text is the log followed by one more CR LF.
  if (!WriteFileAtomically(*name, scanLog + "\r\n")) {
    dialogs.messageBox("The chip numbers could not be saved to " + *name + ".", "", BoxIcon::Critical, BoxButtons::Ok);
  }
}

}  // namespace vela
