#pragma once

// File > Open's load of a workbook through the .xlsx reader, as the main
// window runs it, with the properties every file must keep: the load comes
// to an end; a file that cannot be read leaves the loaded tables, the
// caption and the status line as they were and says why in one box; a file
// that is read replaces the labels with rows that follow the row rules and
// keeps an earlier load's chip numbers after its last row.
#include <optional>
#include <string>
#include <vector>

#include "chips/fake_sheet_load.h"
#include "chips/sheet_load.h"
#include "common/chip_number.h"
#include "fuzz_check.h"
#include "state/app_state.h"
#include "workbook_file.h"
#include "xlsx/xlsx_reader.h"

namespace vela::fuzz {

inline void CheckSheetLoad() {
  constexpr std::size_t kCellTextLimit = 32767;
  constexpr std::int32_t kNothingLoaded = -1;
  // The tables of an earlier load, marked so that a change shows.
  static SheetState sheet;
  sheet.SheetChipLabels[0] = "loaded before";
  sheet.SheetChipNumbers[0] = "964000123456789";
  sheet.ChipImageLast = kNothingLoaded;
  const std::vector<std::string> numbersBefore = sheet.SheetChipNumbers;

  XlsxReader reader;
  test::FakeSheetLoadView view;
  const std::string captionBefore = view.currentCaption;
  const std::string statusBefore = view.currentStatus;
  SheetLoad load(WorkbookPath(), reader, view, sheet);
  while (load.Continue()) {
  }

  if (sheet.ChipImageLast == kNothingLoaded) {
    VELA_FUZZ_CHECK(view.boxes.size() == 1 && view.boxes[0].icon == BoxIcon::Critical);
    VELA_FUZZ_CHECK(view.currentCaption == captionBefore && view.currentStatus == statusBefore);
    VELA_FUZZ_CHECK(sheet.SheetChipLabels[0] == "loaded before" && sheet.SheetChipNumbers[0] == "964000123456789");
    return;
  }
  VELA_FUZZ_CHECK(view.currentCaption == kLoadedCaption + WorkbookPath());
  VELA_FUZZ_CHECK(view.currentStatus == "Loaded Excel sheet");
  // Only the report of rows left out of the scanner tables.
  for (const auto& box : view.boxes) VELA_FUZZ_CHECK(box.icon == BoxIcon::Exclamation);
  // The rows kept come first: a label is never empty, a chip number is
  // never empty nor ten characters long, no text is longer than a cell.
  // After them the numbers are an earlier load's, but for the entry right
  // after the last row, where a dropped row leaves the empty number.
  std::optional<std::size_t> end;
  for (std::size_t d = 0; d < kSheetRows; ++d) {
    const std::string& label = sheet.SheetChipLabels[d];
    const std::string& number = sheet.SheetChipNumbers[d];
    if (label.empty()) {
      if (!end) end = d;
      VELA_FUZZ_CHECK(number == numbersBefore[d] || (d == *end && number == kEmptyChipNumber));
      continue;
    }
    VELA_FUZZ_CHECK(!end);
    VELA_FUZZ_CHECK(!number.empty() && number.size() != 10);
    VELA_FUZZ_CHECK(label.size() <= kCellTextLimit && number.size() <= kCellTextLimit);
  }
}

}  // namespace vela::fuzz
