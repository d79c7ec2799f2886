#pragma once

#include "platform/clipboard.h"

namespace vela {

// The desktop's clipboard (plain text).
class QtClipboard : public Clipboard {
 public:
  bool setText(const std::string& text) override;
};

}  // namespace vela
