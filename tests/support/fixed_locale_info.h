#pragma once

#include <cstring>
#include <string>

#include "platform/locale_info.h"

namespace vela::test {

// A system whose locale reports `countryCode` ("44"); "" reports none.
class FixedLocaleInfo : public LocaleInfo {
 public:
  explicit FixedLocaleInfo(std::string countryCode = "") : countryCode_(std::move(countryCode)) {}

  std::string systemDefaultLocale() override { return "test_TEST"; }
  // Follows the two-call buffer pattern. Size 0 asks for the length, including the NUL, and a
  // buffer that is too small gets 0. For "44" the length is 3: a size of 0 returns 3, a size of 2
  // returns 0, and a size of 3 copies "44" and its NUL.
  int localeInfo(const std::string&, LocaleItem, char* buffer, int size) override {
    // With no country code, every call reports nothing (0), whatever the size.
    if (countryCode_.empty()) return 0;
    const int needed = static_cast<int>(countryCode_.size()) + 1;
    if (size == 0) return needed;
    if (size < needed) return 0;
    std::memcpy(buffer, countryCode_.c_str(), static_cast<std::size_t>(needed));
    return needed;
  }

 private:
  std::string countryCode_;
};

}  // namespace vela::test
