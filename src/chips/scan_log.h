#pragma once

#include <string>

#include "common/date_format.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"

namespace vela {

// One line of a download's report, and so of the scan log and the saved
// file: the chip text, a gap (4 spaces after a 15-character text, 12 after a
// shorter one), the download time, 4 spaces, the remark, CR LF.
std::string ReportLine(const std::string& chip, const std::string& downloadTime, const std::string& remark);

// The name offered for a saved scan log: "dd_mm_yy_hh_mm_Chip_Numbers".
std::string ProposedScanLogName(const LocalDateTime& when);

// File > Save: writes every chip downloaded during the run (the scan log)
// and one more CR LF to the file the user names. Cancelling ends silently;
// a file that cannot be written keeps its old content and the user is told
// why, in the system's words.
void SaveScanLogCommand(const std::string& scanLog, const LocalDateTime& now, FileDialogs& fileDialogs,
                        Dialogs& dialogs);

}  // namespace vela
