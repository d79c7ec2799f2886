// The .xlsx reader on a workbook file as it is: the zip (QuaZip), its XML
// parts (expat) and the cells, read as File > Open reads them: columns A and
// B from row 2 down to the first empty label. (xlsx_parts runs the whole
// load; here the reader alone, many times faster, meets the zip's damage.)
// Whatever the file, the reading comes to an end; a file or a cell that
// cannot be read says why; no cell text is longer than a cell holds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "state/app_state.h"
#include "workbook_file.h"
#include "xlsx/xlsx_reader.h"

namespace {
constexpr std::size_t kCellTextLimit = 32767;
constexpr int kFirstRow = 2;

// The text of a cell, or nothing once the file turned out unreadable.
std::optional<std::string> CheckedCell(vela::XlsxReader& reader, int row, int column) {
  std::optional<std::string> text = reader.cellText(row, column);
  if (!text) {
    VELA_FUZZ_CHECK(!reader.error().empty());
    return std::nullopt;
  }
  VELA_FUZZ_CHECK(text->size() <= kCellTextLimit);
  return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  fuzz::WriteWorkbookFile(fuzz::InputBytes(data, size));
  XlsxReader reader;
  if (!reader.open(fuzz::WorkbookPath())) {
    VELA_FUZZ_CHECK(!reader.error().empty());
    VELA_FUZZ_CHECK(!reader.cellText(kFirstRow, 1));
    return 0;
  }
  for (int row = kFirstRow; row < kFirstRow + static_cast<int>(kSheetRows); ++row) {
    const std::optional<std::string> label = CheckedCell(reader, row, 1);
    if (!label || label->empty() || !CheckedCell(reader, row, 2)) break;
  }
  reader.close();
  return 0;
}
