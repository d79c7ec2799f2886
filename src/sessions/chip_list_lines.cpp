#include "sessions/chip_list_lines.h"

#include <utility>
#include <vector>

namespace vela {
namespace {

constexpr std::size_t kIsoTextLength = 15;
// ScannedChipCount stops growing here, so the last entry is overwritten.
constexpr std::int16_t kScannedChipCountLimit = 4999;

std::string Gap(const std::string& chip, std::size_t afterIso, std::size_t afterShorter) {
  return std::string(chip.size() == kIsoTextLength ? afterIso : afterShorter, ' ');
}

}  // namespace

std::string DownloadTimeText(DateTimeSource& dateTime) {
  const LocalDateTime when = dateTime.now();
  const DateTimeSeparators separators = dateTime.separators();
  return FormatDate(when, separators.date) + " " + FormatTime(when, separators.time);
}

std::string ReportLine(const std::string& chip, const std::string& downloadTime, const std::string& remark) {
  return chip + Gap(chip, 4, 12) + downloadTime + "    " + remark + "\r\n";
}

std::string ListLine(const std::string& chip, const std::string& remark) { return chip + Gap(chip, 7, 33) + remark; }

ChipListRefresh::ChipListRefresh(SessionState& session, SessionView& view, std::string downloadTime)
    : session_(session), view_(view), downloadTime_(std::move(downloadTime)) {
  session_.SessionText.clear();
  view_.clearChipList();
  session_.ScannedChipCount = 0;
}

void ChipListRefresh::Add(const std::string& chip, const std::string& remark) {
  session_.SessionText += ReportLine(chip, downloadTime_, remark);
  const std::int16_t position = session_.ScannedChipCount;
  session_.ScannedChips[static_cast<std::size_t>(position)] = chip;
  view_.insertChipLine(position, ListLine(chip, remark));
  if (position < kScannedChipCountLimit) ++session_.ScannedChipCount;
}

void ChipListRefresh::Finish() {
  session_.ScanLog += session_.SessionText;
  const auto first = session_.ScannedChips.begin();
  view_.keepChipList(std::vector<std::string>(first, first + session_.ScannedChipCount), session_.SessionText);
}

}  // namespace vela
