#pragma once

#include <string>

#include "common/date_format.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"

namespace vela {

// The name offered for a saved scan log: "dd_mm_yy_hh_mm_Chip_Numbers".
std::string ProposedScanLogName(const LocalDateTime& when);

// File > Save: writes every chip downloaded during the run (the scan log)
// and one more CR LF to the file the user names. Cancelling ends silently;
// a file that cannot be written keeps its old content and the user is told.
void SaveScanLogCommand(const std::string& scanLog, const LocalDateTime& now, FileDialogs& fileDialogs,
                        Dialogs& dialogs);

}  // namespace vela
