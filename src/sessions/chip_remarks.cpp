#include "sessions/chip_remarks.h"

#include <algorithm>
#include <mutex>

namespace vela {

std::string ChipRemarks::ForChipValue(double value) {
  if (!lostValues_) {
    lostValues_.emplace();
    const auto entries = std::clamp<std::int64_t>(std::int64_t{lost_.LostListCount} + 1, 0,
                                                  static_cast<std::int64_t>(lost_.LostList.size()));
    lostValues_->insert(lost_.LostList.begin(), lost_.LostList.begin() + entries);
  }
  return lostValues_->count(value) ? kLostRemark : kNoRemark;
}

std::string ChipRemarks::ForSheetChip(const std::string& chip) {
  if (!sheetLabels_) {
    sheetLabels_.emplace();
    std::lock_guard lock(sheet_.mutex);
    const std::size_t rows = std::min(sheet_.SheetChipNumbers.size(), sheet_.SheetChipLabels.size());
    for (std::size_t row = 0; row < rows; ++row) {
      // emplace keeps the first row of a number that appears twice
      if (!sheet_.SheetChipNumbers[row].empty())
        sheetLabels_->emplace(sheet_.SheetChipNumbers[row], sheet_.SheetChipLabels[row]);
    }
  }
  const auto found = sheetLabels_->find(chip);
  return found == sheetLabels_->end() ? kNoRemark : found->second;
}

}  // namespace vela
