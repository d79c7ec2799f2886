#include "sessions/chip_remarks.h"

#include <algorithm>
#include <mutex>

#include "common/chip_number.h"

namespace vela {

// Hexadecimal chips (10 characters) are looked up by value in the lost list,
// ISO chips (15 digits) by text in the spreadsheet.
ChipRemarks::ChipRemarks(const LostListState& lost, SheetState& sheet, const std::vector<std::string>& announced)
    : lost_(lost), sheet_(sheet) {
  for (const std::string& chip : announced) {
    if (chip.size() == 10) valuesToFind_.insert(HexChipValue(chip));
    if (chip.size() == 15) chipsToFind_.insert(chip);
  }
}

std::string ChipRemarks::ForChipValue(double value) {
  auto found = listed_.find(value);
  if (found == listed_.end()) {
    valuesToFind_.insert(value);
    FindLostValues();
    found = listed_.find(value);
  }
  return found->second ? kLostRemark : kNoRemark;
}

std::string ChipRemarks::ForSheetChip(const std::string& chip) {
  auto found = labels_.find(chip);
  if (found == labels_.end()) {
    chipsToFind_.insert(chip);
    FindSheetLabels();
    found = labels_.find(chip);
  }
  return found->second;
}

void ChipRemarks::FindLostValues() {
  for (const double value : valuesToFind_) listed_[value] = false;
  const auto entries = std::clamp<std::int64_t>(std::int64_t{lost_.LostListCount} + 1, 0,
                                                static_cast<std::int64_t>(lost_.LostList.size()));
  for (std::int64_t p = 0; p < entries; ++p) {
    const double value = lost_.LostList[static_cast<std::size_t>(p)];
    if (valuesToFind_.count(value)) listed_[value] = true;
  }
  valuesToFind_.clear();
}

void ChipRemarks::FindSheetLabels() {
  std::unordered_map<std::string, std::string> found;
  {
    std::lock_guard lock(sheet_.mutex);
    const std::size_t rows = std::min(sheet_.SheetChipNumbers.size(), sheet_.SheetChipLabels.size());
    for (std::size_t row = 0; row < rows && found.size() < chipsToFind_.size(); ++row) {
      const std::string& number = sheet_.SheetChipNumbers[row];
      // emplace keeps the first row of a number that appears twice
      if (!number.empty() && chipsToFind_.count(number)) found.emplace(number, sheet_.SheetChipLabels[row]);
    }
  }
  for (const std::string& chip : chipsToFind_) {
    const auto label = found.find(chip);
    labels_[chip] = label == found.end() ? std::string(kNoRemark) : label->second;
  }
  chipsToFind_.clear();
}

}  // namespace vela
