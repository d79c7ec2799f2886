// File > Open of a workbook whose XML parts are the input: mutating a zip
// rarely gets past its checksums, so here the target zips the parts itself
// (QuaZip, deflated) and the fuzzer works on the XML the reader parses. The
// input holds the parts in the order below, separated by a zero byte (which
// XML never holds); a part the input does not reach is left out of the zip.
// The last part takes the rest of the input. See sheet_load_check.h for what
// every file must keep.
#include <array>
#include <cstddef>
#include <cstdint>

#include "sheet_load_check.h"
#include "xlsx/xlsx_parts.h"

namespace {
constexpr std::array<const char*, 5> kPartNames = {"_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                                   "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vela;
  const Bytes input = fuzz::InputBytes(data, size);
  test::ZipParts parts;
  std::size_t at = 0;
  for (std::size_t n = 0; n < kPartNames.size() && at <= input.size(); ++n) {
    const bool last = n + 1 == kPartNames.size();
    const std::size_t end = last ? input.size() : std::min(input.find('\0', at), input.size());
    parts.push_back({kPartNames[n], input.substr(at, end - at)});
    at = end + 1;
  }
  VELA_FUZZ_CHECK(test::WriteZip(fuzz::WorkbookPath(), parts));
  fuzz::CheckSheetLoad();
  return 0;
}
