#pragma once

#include <string>

namespace vela {

// The items of a locale that the system asks for.
enum class LocaleItem {
  // The locale's country as the international dialling code Windows
  // reports for it, in decimal ("44" for the United Kingdom).
  CountryCode,
};

// The computer's locale settings.
class LocaleInfo {
 public:
  virtual ~LocaleInfo() = default;

  // The name of the locale the user has chosen for the system.
  virtual std::string systemDefaultLocale() = 0;

  // Item `item` of locale `locale` as text with a terminating NUL. With
  // `size` 0, returns the number of characters it needs, NUL included, and
  // copies nothing. Otherwise copies it into `buffer` of `size` characters
  // and returns the number copied, NUL included. Returns 0 when the locale
  // has no such item or the buffer is too small.
  virtual int localeInfo(const std::string& locale, LocaleItem item, char* buffer, int size) = 0;
};

}  // namespace vela
