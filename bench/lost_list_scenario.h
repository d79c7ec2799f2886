#pragma once

#include <algorithm>
#include <cstdint>

#include "scanner_memory/lost_list_update.h"
#include "state/app_state.h"

namespace vela::bench {

inline double Listed(int p) { return 964000000000000.0 + 7919.0 * p; }
inline double Fresh(int n) { return 985000000000000.0 + 104729.0 * n; }

// N listed numbers; N changes: removals of 60% of the list, spread so that
// every sector ends up more than half holes, and additions that refill those
// holes, with a few numbers both added and removed and a few already listed.
struct LostListScenario {
  LostListState lost;
  LostListChanges changes;

  explicit LostListScenario(int n) {
    for (int p = 0; p < n; ++p) {
      lost.LostList[static_cast<std::size_t>(p)] = Listed(p);
      lost.LostStatus[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(p % 256);
    }
    std::fill(lost.LostList.begin() + n, lost.LostList.end(), -1.0);
    lost.LostListCount = n;
    for (int p = 0; static_cast<int>(changes.RemovedNumbers.size()) < n * 6 / 10; ++p) {
      if (p % 5 < 3) changes.RemovedNumbers.push_back(Listed(p));
    }
    for (int a = 0; static_cast<int>(changes.AddedNumbers.size()) < n - n * 6 / 10; ++a) {
      const double value = a % 100 == 1 ? Listed(a / 5 * 5 + 4) : a % 100 == 2 ? Listed(a / 5 * 5) : Fresh(a);
      changes.AddedNumbers.push_back({value, 1});
    }
  }
};

}  // namespace vela::bench
