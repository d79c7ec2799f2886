// Host time of listing a full download: 3,100 chips, half hexadecimal chips
// looked up in a full lost list (250,001 entries), half ISO chips looked up in
// a full spreadsheet (100,001 rows), every list line handed to the window.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/chip_number.h"
#include "sessions/chip_list_lines.h"
#include "sessions/chip_remarks.h"
#include "state/app_state.h"
#include "support/fake_session_view.h"

namespace vela {
namespace {

std::string IsoChip(std::size_t n) { return "964" + ZeroPadded(n * 37 + 1, 12); }
std::string HexChip(std::size_t n) {
  const std::uint64_t v = 0x1000000000ULL + n * 104729;
  return HexChipText({static_cast<std::uint8_t>(v >> 32), static_cast<std::uint8_t>(v >> 24),
                      static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                      static_cast<std::uint8_t>(v)});
}

struct FullTables {
  std::unique_ptr<AppState> state = std::make_unique<AppState>();
  std::vector<std::string> chips;

  FullTables() {
    LostListState& lost = state->lost;
    for (std::size_t p = 0; p < lost.LostList.size(); ++p) lost.LostList[p] = HexChipValue(HexChip(p * 3));
    lost.LostListCount = static_cast<std::int32_t>(lost.LostList.size() - 1);
    SheetState& sheet = state->sheet;
    for (std::size_t row = 0; row < sheet.SheetChipNumbers.size(); ++row) {
      sheet.SheetChipNumbers[row] = IsoChip(row * 2);
      sheet.SheetChipLabels[row] = "Label " + std::to_string(row);
    }
    // Half of each kind is found, half is not.
    for (std::size_t n = 0; n < 1550; ++n) chips.push_back(HexChip(n * 5));
    for (std::size_t n = 0; n < 1550; ++n) chips.push_back(IsoChip(n * 50 + n % 2));
  }
};

void BM_ChipListRefresh(benchmark::State& state) {
  const FullTables tables;
  test::FakeSessionView view;
  std::size_t lost = 0;
  for (auto _ : state) {
    view.listLines.reserve(tables.chips.size());
    ChipRemarks remarks(tables.state->lost, tables.state->sheet, tables.chips);
    ChipListRefresh list(tables.state->session, view, "12/12/26 18:00");
    lost = 0;
    for (const std::string& chip : tables.chips) {
      const std::string remark =
          chip.size() == 10 ? remarks.ForChipValue(HexChipValue(chip)) : remarks.ForSheetChip(chip);
      lost += remark == kLostRemark;
      list.Add(chip, remark);
    }
    list.Finish();
    state.PauseTiming();
    view.keptScanLog.clear();
    state.ResumeTiming();
  }
  state.counters["lost"] = static_cast<double>(lost);
}
BENCHMARK(BM_ChipListRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vela
