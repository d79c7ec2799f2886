/*
 * Formats report lines, proposes a name for the saved scan log and writes it to the file the user
 * picks, reporting a failed write with the system's reason.
 */
#include "chips/scan_log.h"

#include "common/chip_number.h"
#include "platform/atomic_file.h"

namespace vela {

std::string ReportLine(const std::string& chip, const std::string& downloadTime, const std::string& remark) {
  // A chip text of exactly kIsoChipTextLength characters gets 4 spaces; any other length gets 12,
  // so a 10-character chip is followed by 12 spaces.
  const std::size_t gap = chip.size() == kIsoChipTextLength ? 4 : 12;
  return chip + std::string(gap, ' ') + downloadTime + "    " + remark + "\r\n";
}

std::string ProposedScanLogName(const LocalDateTime& when) {
  return FormatDate(when, "_") + "_" + FormatTime(when, "_") + "_Chip_Numbers";
}

void SaveScanLogCommand(const std::string& scanLog, const LocalDateTime& now, FileDialogs& fileDialogs,
                        Dialogs& dialogs) {
  const auto name =
      fileDialogs.saveFileName("Save As", FileFilter{"All Files (*.txt)", "*.txt"}, ProposedScanLogName(now));
  // Both a cancelled dialog and an empty name end the command without a message.
  if (!name || name->empty()) return;
  std::error_code error;
  // The error code is filled only on failure, and its message is shown in the box.
  if (!WriteFileAtomically(*name, scanLog + "\r\n", error)) {
    dialogs.messageBox("The chip numbers could not be saved to " + *name + ": " + error.message() + ".", "",
                       BoxIcon::Critical, BoxButtons::Ok);
  }
}

}  // namespace vela
