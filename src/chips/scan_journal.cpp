/*
 * Names the journal file for a day and appends a download's report lines to it through the data
 * folder.
 */
#include "chips/scan_journal.h"

#include <cstdint>

#include "common/chip_number.h"

namespace vela {

std::string ScanJournalName(const LocalDateTime& day) {
  // Each part is zero-padded to its width, so month 3 becomes "03".
  const auto number = [](int value, int width) { return ZeroPadded(static_cast<std::uint64_t>(value), width); };
  return "scans/" + number(day.year, 4) + "-" + number(day.month, 2) + "-" + number(day.day, 2) + ".txt";
}

bool AddToScanJournal(AppFolder& folder, const LocalDateTime& day, const std::string& reportLines) {
  // Nothing to add counts as success, and no file is created or touched.
  if (reportLines.empty()) return true;
  return folder.append(ScanJournalName(day), reportLines);
}

}  // namespace vela
