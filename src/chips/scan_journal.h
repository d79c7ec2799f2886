#pragma once

#include <string>

#include "common/date_format.h"
#include "platform/app_folder.h"

namespace vela {

// The scan journal: every chip a session downloads, one report line each in
// the saved file's format (see scan_log.h), added to a file per day in the
// data folder, "scans/YYYY-MM-DD.txt". It is written to disk before anything
// can erase the chips from the scanner, so an owner who cleared them and
// then lost the program's scan log (power cut, closed without saving) still
// has them.
std::string ScanJournalName(const LocalDateTime& day);

// Adds a download's report lines to the journal of `day`. False when they
// could not be put on disk.
bool AddToScanJournal(AppFolder& folder, const LocalDateTime& day, const std::string& reportLines);

}  // namespace vela
