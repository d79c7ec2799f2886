#pragma once

#include <string>
#include <vector>

#include "scanner/status_line.h"

namespace vela::test {

// Keeps every caption shown in the status line.
class RecordingStatus : public StatusLine {
 public:
  void showStatus(const std::string& caption) override { captions.push_back(caption); }
  std::vector<std::string> captions;
};

}  // namespace vela::test
