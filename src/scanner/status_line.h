#pragma once

#include <string>

namespace vela {

// The main window's status line (ProgressLabel) as the scanner link and the
// sessions see it.
class StatusLine {
 public:
  virtual ~StatusLine() = default;
  virtual void showStatus(const std::string& caption) = 0;
};

}  // namespace vela
