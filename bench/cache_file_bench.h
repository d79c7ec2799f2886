#pragma once

#include <string>

namespace vela::bench {

// The cache file of a full lost list written and read the program's way
// (encode, write durably, rename; read, decode), each against `dd` moving
// the same number of bytes: a write with fsync over its previous copy, a read
// from the page cache.
struct CacheFileFigures {
  std::size_t bytes = 0;
  double writeSeconds = 0;       // medians of the repetitions
  double ddWriteSeconds = 0;     // truncating the previous copy, then dd's copy
  double ddTruncateSeconds = 0;  // of which truncating the previous copy
  double readSeconds = 0;
  double ddReadSeconds = 0;
  double writeCpuSeconds = 0;
  double readCpuSeconds = 0;
  std::string failure;  // "" when every write and read went as it should
};

CacheFileFigures MeasureCacheFile(const std::string& folder, int repetitions);

}  // namespace vela::bench
