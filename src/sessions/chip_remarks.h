#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "state/app_state.h"

namespace vela {

// The remark of a chip that matched nothing.
inline constexpr const char* kNoRemark = "   ";
// The remark of a chip on a lost animal.
inline constexpr const char* kLostRemark = "Yes";

// The remarks a listed chip can carry: "Yes" for a chip on the lost list,
// the label of a chip in the loaded spreadsheet. The tables are far larger
// than a download, so the chips of a download (`announced`) are looked up
// together in one pass over each table at the first question; a chip that
// was not announced costs a pass of its own.
class ChipRemarks {
 public:
  ChipRemarks(const LostListState& lost, SheetState& sheet, const std::vector<std::string>& announced = {});

  // "Yes" when the value equals LostList at a position from 0 to
  // LostListCount, both included; otherwise three spaces.
  std::string ForChipValue(double value);
  // The label of the first SheetChipNumbers entry equal to the chip text;
  // otherwise three spaces.
  std::string ForSheetChip(const std::string& chip);

 private:
  void FindLostValues();
  void FindSheetLabels();

  const LostListState& lost_;
  SheetState& sheet_;
  std::unordered_set<double> valuesToFind_;
  std::unordered_set<std::string> chipsToFind_;
  std::unordered_map<double, bool> listed_;              // asked value -> on the lost list
  std::unordered_map<std::string, std::string> labels_;  // asked chip -> its remark
};

}  // namespace vela
