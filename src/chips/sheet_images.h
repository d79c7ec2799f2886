#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace vela {

// Where the label table starts in scanner memory; the chip table starts at 0.
inline constexpr std::uint32_t kLabelImageAddress = 0x100000;
// The bytes of one chip table record.
inline constexpr std::size_t kChipRecordSize = 9;

// The two memory images of a loaded spreadsheet: the bytes placed from
// index 0 on, and what did not go in.
struct SheetImages {
  Bytes chipImage;   // one 9-byte record per packed row
  Bytes labelImage;  // each label followed by a 0 byte
  // Rows whose chip number has no record form: a country code that is not a
  // whole number from 0 to 1023, or a national number that is not a whole
  // number below 2^38. They are skipped.
  std::size_t unfitRows = 0;
  // Rows left out at the end because the next record or label would have run
  // past the image sizes (ChipImage 900,001 bytes, LabelImage 1,800,001).
  std::size_t rowsLeftOut = 0;
};

// The chip and label tables built from the loaded rows, in index order;
// entries with an empty label or chip number are passed over. A record holds
// country x 2^38 + national number in six bytes, most significant first,
// with a leading 0 byte stored as 255, then the scanner address of its label
// in three bytes. Labels are single-byte texts.
SheetImages BuildSheetImages(const std::vector<std::string>& labels, const std::vector<std::string>& chipNumbers);

}  // namespace vela
