#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/app_state.h"

namespace vela {

// The remark of a chip that matched nothing.
inline constexpr const char* kNoRemark = "   ";
// The remark of a chip on a lost animal.
inline constexpr const char* kLostRemark = "Yes";

// The remarks a listed chip can carry: "Yes" for a chip on the lost list,
// the label of a chip in the loaded spreadsheet. Each table is indexed on its
// first use, so a long download costs one pass over each table.
class ChipRemarks {
 public:
  ChipRemarks(const LostListState& lost, SheetState& sheet) : lost_(lost), sheet_(sheet) {}

  // "Yes" when the value equals LostList at a position from 0 to
  // LostListCount, both included; otherwise three spaces.
  std::string ForChipValue(double value);
  // The label of the first SheetChipNumbers entry equal to the chip text;
  // otherwise three spaces.
  std::string ForSheetChip(const std::string& chip);

 private:
  const LostListState& lost_;
  SheetState& sheet_;
  std::optional<std::unordered_set<double>> lostValues_;
  std::optional<std::unordered_map<std::string, std::string>> sheetLabels_;
};

}  // namespace vela
