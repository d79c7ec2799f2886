/*
 * Collects scanner output with NULs dropped and hands out everything through the last CR, keeping
 * any unfinished number.
 */
#include "wedge/wedge_buffer.h"

#include <algorithm>
#include <iterator>

namespace vela {

void WedgeBuffer::append(std::string_view received) {
  std::copy_if(received.begin(), received.end(), std::back_inserter(text_), [](char c) { return c != '\0'; });
}

std::string WedgeBuffer::takeWholeNumbers() {
  // E.g. "12\r34\r5" yields "12\r34\r" and keeps "5".
  const std::size_t lastCr = text_.rfind(kNumberEnd);
  if (lastCr == std::string::npos) return {};
  std::string numbers = text_.substr(0, lastCr + 1);
  text_.erase(0, lastCr + 1);
  return numbers;
}

}  // namespace vela
