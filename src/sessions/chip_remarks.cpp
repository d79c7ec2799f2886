#include "sessions/chip_remarks.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "common/chip_number.h"

namespace vela {
namespace {

// A quick first test for a pass over a whole table: a bit per hash of the
// wanted keys, so that most entries are passed over without a hash-set
// look-up. A set bit only means "maybe".
class KeyFilter {
 public:
  void Add(std::uint64_t key) { bits_[Slot(key)] = true; }
  bool MayHold(std::uint64_t key) const { return bits_[Slot(key)]; }

 private:
  static constexpr int kSlotBits = 16;
  static std::size_t Slot(std::uint64_t key) { return (key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits); }
  std::bitset<std::size_t{1} << kSlotBits> bits_;
};

std::uint64_t KeyOf(double value) {
  if (value == 0) value = 0.0;  // -0.0 equals 0.0 and must share its key
  std::uint64_t key = 0;
  std::memcpy(&key, &value, sizeof key);
  return key;
}

// The last eight characters, where chip numbers differ, and the length.
std::uint64_t KeyOf(const std::string& text) {
  std::uint64_t key = text.size();
  const std::size_t n = std::min<std::size_t>(text.size(), 8);
  std::memcpy(&key, text.data() + text.size() - n, n);
  return key ^ (text.size() << 59);
}

}  // namespace

// Hexadecimal chips (10 characters) are looked up by value in the lost list,
// ISO chips (15 digits) by text in the spreadsheet.
ChipRemarks::ChipRemarks(const LostListState& lost, SheetState& sheet, const std::vector<std::string>& announced)
    : lost_(lost), sheet_(sheet) {
  for (const std::string& chip : announced) {
    if (chip.size() == 10) valuesToFind_.insert(HexChipValue(chip));
    if (chip.size() == kIsoChipTextLength) chipsToFind_.insert(chip);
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
  KeyFilter filter;
  for (const double value : valuesToFind_) {
    listed_[value] = false;
    filter.Add(KeyOf(value));
  }
  const auto entries = std::clamp<std::int64_t>(std::int64_t{lost_.LostListCount} + 1, 0,
                                                static_cast<std::int64_t>(lost_.LostList.size()));
  for (std::int64_t p = 0; p < entries; ++p) {
    const double value = lost_.LostList[static_cast<std::size_t>(p)];
    if (filter.MayHold(KeyOf(value)) && valuesToFind_.count(value)) listed_[value] = true;
  }
  valuesToFind_.clear();
}

void ChipRemarks::FindSheetLabels() {
  KeyFilter filter;
  for (const std::string& chip : chipsToFind_) filter.Add(KeyOf(chip));
  std::unordered_map<std::string, std::string> found;
  {
    std::lock_guard lock(sheet_.mutex);
    const std::size_t rows = std::min(sheet_.SheetChipNumbers.size(), sheet_.SheetChipLabels.size());
    for (std::size_t row = 0; row < rows && found.size() < chipsToFind_.size(); ++row) {
      const std::string& number = sheet_.SheetChipNumbers[row];
      // emplace keeps the first row of a number that appears twice
      if (!number.empty() && filter.MayHold(KeyOf(number)) && chipsToFind_.count(number))
        found.emplace(number, sheet_.SheetChipLabels[row]);
    }
  }
  for (const std::string& chip : chipsToFind_) {
    const auto label = found.find(chip);
    labels_[chip] = label == found.end() ? std::string(kNoRemark) : label->second;
  }
  chipsToFind_.clear();
}

}  // namespace vela
