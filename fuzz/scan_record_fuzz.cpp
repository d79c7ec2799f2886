// The decoder of the scanned-chip records of an "SC" reply, over every
// 6-byte record of the input. Text and value of each chip must agree: they
// are shown, listed, compared and saved separately.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/chip_number.h"
#include "fuzz_check.h"

namespace vela {
namespace {

constexpr std::size_t kRecordSize = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpperHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

bool AllOf(const std::string& text, bool (*isClass)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isClass);
}

// "ddd*ddd*ddd": three decimal groups of at least three digits that hold
// r5 r4, r3 r2 and r1 r0.
void CheckThreeGroups(const ScanRecord& r, const DecodedChip& chip) {
  const std::size_t first = chip.text.find('*');
  const std::size_t second = chip.text.find('*', first + 1);
  VELA_FUZZ_CHECK(first != std::string::npos && second != std::string::npos);
  const std::string groups[] = {chip.text.substr(0, first), chip.text.substr(first + 1, second - first - 1),
                                chip.text.substr(second + 1)};
  const unsigned expected[] = {r[5] * 256u + r[4], r[3] * 256u + r[2], r[1] * 256u + r[0]};
  for (int g = 0; g < 3; ++g) {
    VELA_FUZZ_CHECK(groups[g].size() >= 3 && AllOf(groups[g], IsDigit));
    VELA_FUZZ_CHECK(std::stoul(groups[g]) == expected[g]);
  }
  VELA_FUZZ_CHECK(chip.value == 0);
}

void CheckRecord(const ScanRecord& r) {
  const DecodedChip chip = DecodeScanRecord(r);
  if (r[5] == 0) {
    CheckThreeGroups(r, chip);
  } else if (r[5] == 255) {
    // The value the chip list computes again from the text is the value
    // the download gave.
    VELA_FUZZ_CHECK(chip.text.size() == 10 && AllOf(chip.text, IsUpperHex));
    VELA_FUZZ_CHECK(HexChipValue(chip.text) == chip.value);
  } else {
    // Fifteen digits (sixteen from country 1000 on) whose decimal value is
    // the chip's value.
    VELA_FUZZ_CHECK(chip.text.size() == 15 || chip.text.size() == 16);
    VELA_FUZZ_CHECK(AllOf(chip.text, IsDigit));
    VELA_FUZZ_CHECK(std::stod(chip.text) == chip.value);
  }
}

}  // namespace
}  // namespace vela

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + vela::kRecordSize <= size; at += vela::kRecordSize) {
    vela::ScanRecord record;
    std::copy_n(data + at, vela::kRecordSize, record.begin());
    vela::CheckRecord(record);
  }
  return 0;
}
