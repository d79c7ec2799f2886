/*
 * Turns the loaded label and chip-number rows into the scanner's chip table and label table.
 * BuildSheetImages walks the rows once. RecordParts splits and checks each chip number, and
 * AppendRecord packs it with the address its label will have, which is the label table's current
 * end, so records and labels stay paired in row order. After the first row that would overflow
 * either table, each later usable row is only counted.
 */
#include "chips/sheet_images.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/numeric_text.h"
#include "state/app_state.h"

namespace vela {
namespace {

constexpr double kNationalLimit = 274877906944.0;  // 2^38
constexpr double kCountryLimit = 1024;             // 10 bits

struct ChipParts {
  std::uint64_t country;
  std::uint64_t national;
};

// NaN fails the first comparison, so it is rejected along with negatives and fractions.
bool IsWholeBelow(double value, double limit) { return value >= 0 && value < limit && std::floor(value) == value; }

// The country code is the numeric value of the first three characters, the
// national number that of the rest; nothing when they have no record form.
std::optional<ChipParts> RecordParts(const std::string& chipNumber) {
  // For "724098100852272" the country is 724 and the national number 98100852272; a text of three
  // characters or fewer gets national number 0.
  const double country = NumericValue(chipNumber.substr(0, 3));
  const double national = NumericValue(chipNumber.size() > 3 ? chipNumber.substr(3) : std::string());
  if (!IsWholeBelow(country, kCountryLimit) || !IsWholeBelow(national, kNationalLimit)) return std::nullopt;
  return ChipParts{static_cast<std::uint64_t>(country), static_cast<std::uint64_t>(national)};
}

void AppendRecord(Bytes& image, const ChipParts& chip, std::uint32_t labelAddress) {
  // The country occupies bits 47..38, so the value fits the six bytes written below.
  const std::uint64_t packed = (chip.country << 38) | chip.national;
  for (int shift = 40; shift >= 0; shift -= 8) image.push_back(static_cast<char>((packed >> shift) & 0xFF));
  // The first of the six bytes is 0 only for countries 0 to 3; country 3, for example, gives 0x00
  // there, which is stored as 0xFF.
  if (image[image.size() - 6] == 0) image[image.size() - 6] = static_cast<char>(0xFF);
  image += AddressBytes(labelAddress);
}

}  // namespace

SheetImages BuildSheetImages(const std::vector<std::string>& labels, const std::vector<std::string>& chipNumbers) {
  SheetImages images;
  const std::size_t entries = std::min(labels.size(), chipNumbers.size());
  for (std::size_t k = 0; k < entries; ++k) {
    const std::string& label = labels[k];
    if (label.empty() || chipNumbers[k].empty()) continue;
    if (images.rowsLeftOut > 0) {
      ++images.rowsLeftOut;
      continue;
    }
    const auto chip = RecordParts(chipNumbers[k]);
    if (!chip) {
      ++images.unfitRows;
      continue;
    }
    if (images.chipImage.size() + kChipRecordSize > kChipImageSize ||
        images.labelImage.size() + label.size() + 1 > kLabelImageSize) {
      images.rowsLeftOut = 1;
      continue;
    }
    AppendRecord(images.chipImage, *chip, kLabelImageAddress + static_cast<std::uint32_t>(images.labelImage.size()));
    images.labelImage += label;
    images.labelImage.push_back('\0');
  }
  return images;
}

}  // namespace vela
