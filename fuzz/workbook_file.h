#pragma once

#include <fstream>
#include <string>

#include "common/bytes.h"
#include "support/temp_folder.h"

namespace vela::fuzz {

// The .xlsx reader opens files by name: the targets write each input to the
// same file in a folder of their own.
inline const std::string& WorkbookPath() {
  static test::TempFolder folder;
  static const std::string path = (folder.path() / "chips.xlsx").string();
  return path;
}

inline void WriteWorkbookFile(const Bytes& content) {
  std::ofstream(WorkbookPath(), std::ios::binary | std::ios::trunc)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace vela::fuzz
