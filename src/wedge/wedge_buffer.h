#pragma once

#include <string>
#include <string_view>

namespace vela {

// The CR that ends each chip number in the scanner's keyboard output.
inline constexpr char kNumberEnd = '\r';

// What the scanner has sent in keyboard mode and has not been typed yet. The
// scanner ends each chip number with a CR and pads its output with NULs,
// which never belong to a number.
class WedgeBuffer {
 public:
  // Adds received bytes, without their NULs.
  void append(std::string_view received);
  // Takes every whole number, each with its closing CR, in arrival order (""
  // while no CR has arrived). The start of a number that is still arriving
  // stays for the next tick.
  std::string takeWholeNumbers();
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

}  // namespace vela
