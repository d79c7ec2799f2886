#pragma once

#include <string>

#include "platform/dialogs.h"

namespace vela {

// The main window as a spreadsheet load sees it. Texts that name a file
// carry its path as the file system spells it; the rest is plain ASCII.
class SheetLoadView {
 public:
  virtual ~SheetLoadView() = default;

  // The window's title bar.
  virtual std::string caption() const = 0;
  virtual void setCaption(const std::string& caption) = 0;
  // The status line (ProgressLabel).
  virtual std::string status() const = 0;
  virtual void showStatus(const std::string& caption) = 0;
  // A message box with an OK button and the application title.
  virtual void tell(const std::string& text, BoxIcon icon) = 0;
};

}  // namespace vela
