/*
 * Only bank 7, chosen by version "H1", gets the small layout; any other bank or version gets bank
 * 31.
 */
#include "scanner_memory/memory_layout.h"

namespace vela {

MemoryLayout MemoryLayoutForBank(int scanAreaBank) {
  if (scanAreaBank == 7) return MemoryLayout{7, 127};
  return MemoryLayout{31, 511};
}

MemoryLayout MemoryLayoutForVersion(const std::string& scannerVersion) {
  return MemoryLayoutForBank(scannerVersion == "H1" ? 7 : 31);
}

}  // namespace vela
