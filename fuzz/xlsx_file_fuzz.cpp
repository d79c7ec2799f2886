// File > Open of a workbook file as it is: the zip (QuaZip), its XML parts
// (expat) and the cells, through the .xlsx reader and the sheet load. The
// seeds are small workbooks written by libxlsxwriter and by the reader
// tests' own zip writer; see sheet_load_check.h for what every file must
// keep.
#include <cstddef>
#include <cstdint>

#include "sheet_load_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela::fuzz;
  WriteWorkbookFile(InputBytes(data, size));
  CheckSheetLoad();
  return 0;
}
