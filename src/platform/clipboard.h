#pragma once

#include <string>

namespace vela {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the clipboard's content with plain text; false when the
  // clipboard could not be taken.
  virtual bool setText(const std::string& text) = 0;
};

}  // namespace vela
