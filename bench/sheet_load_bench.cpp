// File > Open on the largest sheet a load reads: a heading row and 100,001
// rows of a name and a chip number, written by libxlsxwriter (shared strings,
// chip numbers as numbers). The file is left at the path in the label for
// the reference reader (bench/openpyxl_sheet_load.py).
//
// BM_LoadSheetOf100001Rows: the .xlsx reader, the row rules and the image
// build, a part at a time as the window runs them; `longest_part_ms` is the
// longest part, `opening_ms` the first (the workbook and its shared strings).
// BM_OpenInTheMainWindow: the same through File > Open of the main window
// (offscreen), from the menu command to Open being offered again;
// `longest_turn_ms` is the longest the window's message loop was held.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/ui/main_window.h"
#include "chips/sheet_load.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_file_dialogs.h"
#include "support/fake_dialogs.h"
#include "support/fake_settings.h"
#include "support/fixed_date_time.h"
#include "xlsx/xlsx_fixture.h"
#include "xlsx/xlsx_reader.h"

namespace vela {
namespace {

constexpr int kRows = 100001;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class SilentView : public SheetLoadView {
 public:
  std::string caption() const override { return caption_; }
  void setCaption(const std::string& caption) override { caption_ = caption; }
  std::string status() const override { return status_; }
  void showStatus(const std::string& caption) override { status_ = caption; }
  void tell(const std::string& text, BoxIcon icon) override {
    if (icon == BoxIcon::Critical) failure = text;
  }

  std::string failure;

 private:
  std::string caption_;
  std::string status_;
};

const std::string& BenchSheet() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "vela-sheet-100001.xlsx").string();
    std::vector<test::FixtureRow> rows{{std::string("Name"), std::string("Chip number")}};
    for (int n = 0; n < kRows; ++n) rows.push_back({"Horse " + std::to_string(n), 724098100000000.0 + n});
    if (!test::WriteXlsx(file, rows)) std::abort();
    return file;
  }();
  return path;
}

void BM_LoadSheetOf100001Rows(benchmark::State& state) {
  const std::string& path = BenchSheet();
  auto sheet = std::make_unique<SheetState>();
  SilentView view;
  XlsxReader reader;
  double longestPart = 0;
  double opening = 0;
  for (auto _ : state) {
    SheetLoad load(path, reader, view, *sheet);
    for (bool more = true, first = true; more; first = false) {
      const auto start = Clock::now();
      more = load.Continue();
      const double part = MillisecondsSince(start);
      longestPart = std::max(longestPart, part);
      if (first) opening = std::max(opening, part);
    }
    if (!view.failure.empty()) state.SkipWithError(view.failure.c_str());
  }
  state.counters["longest_part_ms"] = longestPart;
  state.counters["opening_ms"] = opening;
  state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(path);
}
BENCHMARK(BM_LoadSheetOf100001Rows)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_OpenInTheMainWindow(benchmark::State& state) {
  const std::string& path = BenchSheet();
  auto appState = std::make_unique<AppState>();
  test::FakeSettings settings;
  test::FakeDialogs dialogs;  // answers the box that one row did not fit
  QtFileDialogs fileDialogs;
  QtClipboard clipboard;
  test::FixedDateTime dateTime;
  MainWindow window(*appState, MainWindowServices{settings, dialogs, fileDialogs, clipboard, dateTime});
  window.enableSpreadsheet();
  // The window stays hidden: the load only needs its message loop.
  double longestTurn = 0;
  for (auto _ : state) {
    fileDialogs.setNextFileName(path);
    auto start = Clock::now();
    window.findChild<QAction*>("mnuOpen")->trigger();
    longestTurn = std::max(longestTurn, MillisecondsSince(start));
    // The benchmark plays the message loop's part, one turn at a time.
    while (!window.findChild<QAction*>("mnuOpen")->isEnabled()) {
      start = Clock::now();
      QCoreApplication::processEvents();
      longestTurn = std::max(longestTurn, MillisecondsSince(start));
    }
    if (appState->sheet.ChipImageLast != 900000) state.SkipWithError("the sheet did not load");
  }
  state.counters["longest_turn_ms"] = longestTurn;
}
BENCHMARK(BM_OpenInTheMainWindow)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace vela
