/*
 * Lays out a session's chip list and its report text. Constructing ChipListRefresh empties
 * SessionText, the window's list and the count. Each Add then extends SessionText, stores the chip
 * at the current count and inserts its list line. Finish hands the stored chips and SessionText to
 * the window, so every Add belongs between construction and Finish.
 */
#include "sessions/chip_list_lines.h"

#include <utility>
#include <vector>

#include "chips/scan_log.h"
#include "common/chip_number.h"

namespace vela {
namespace {

// ScannedChipCount stops growing here, so the last entry is overwritten.
constexpr std::int16_t kScannedChipCountLimit = 4999;

// The list's columns: the remark starts 7 spaces after a 15-character text,
// 33 after a shorter one.
std::string Gap(const std::string& chip) { return std::string(chip.size() == kIsoChipTextLength ? 7 : 33, ' '); }

}  // namespace

std::string DownloadTimeText(const LocalDateTime& when, const DateTimeSeparators& separators) {
  return FormatDate(when, separators.date) + " " + FormatTime(when, separators.time);
}

// A 10-character chip is followed by 33 spaces, a 15-character one by 7.
std::string ListLine(const std::string& chip, const std::string& remark) { return chip + Gap(chip) + remark; }

std::string ReportLines(const std::vector<ListedChip>& chips, const std::string& downloadTime) {
  std::string lines;
  // An empty vector gives an empty text.
  for (const ListedChip& listed : chips) lines += ReportLine(listed.chip, downloadTime, listed.remark);
  return lines;
}

ChipListRefresh::ChipListRefresh(SessionState& session, SessionView& view, std::string downloadTime)
    : session_(session), view_(view), downloadTime_(std::move(downloadTime)) {
  session_.SessionText.clear();
  view_.clearChipList();
  session_.ScannedChipCount = 0;
}

void ChipListRefresh::Add(const std::string& chip, const std::string& remark) {
  session_.SessionText += ReportLine(chip, downloadTime_, remark);
  // This is the count before the increment, so the first chip goes to position 0 and the window's
  // line matches its ScannedChips entry.
  const std::int16_t position = session_.ScannedChipCount;
  session_.ScannedChips[static_cast<std::size_t>(position)] = chip;
  view_.insertChipLine(position, ListLine(chip, remark));
  if (position < kScannedChipCountLimit) ++session_.ScannedChipCount;
}

void ChipListRefresh::Finish() {
  const auto first = session_.ScannedChips.begin();
  // Only the first ScannedChipCount entries are passed, so texts from an earlier, longer list left
  // beyond them are not shown.
  view_.keepChipList(std::vector<std::string>(first, first + session_.ScannedChipCount), session_.SessionText);
}

}  // namespace vela
