#pragma once

#include <fstream>
#include <string>

namespace vela::bench {

// Peak resident memory of this process (VmHWM), in KiB; 0 when unknown.
inline long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

}  // namespace vela::bench
