#pragma once

#include <cstdint>
#include <vector>

namespace vela {

// A number the web service added to the lost list, with the status byte that
// is stored with it.
struct AddedNumber {
  double value = 0;  // country x 10^12 + identifier
  std::int16_t status = 0;
};

// The changes to the lost list that the web service sent, in record order:
// read from its reply, merged into the scanner's memory by the list update.
struct LostListChanges {
  std::vector<AddedNumber> AddedNumbers;
  std::vector<double> RemovedNumbers;
};

}  // namespace vela
