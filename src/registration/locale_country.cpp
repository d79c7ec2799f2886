/*
 * Turns the system default locale's country code into a CountryNumber. GetUserLocaleInfo fetches
 * the code's text in two platform calls, and DefaultCountryFromLocale looks its number up in
 * LocaleCountryMap.
 */
#include "registration/locale_country.h"

#include <algorithm>
#include <vector>

#include "common/numeric_text.h"
#include "registration/country_table.h"

namespace vela {

std::string GetUserLocaleInfo(LocaleInfo& platform, const std::string& locale, LocaleItem item) {
  // A null buffer of size 0 asks only for the size needed, the terminating NUL counted.
  const int needed = platform.localeInfo(locale, item, nullptr, 0);
  if (needed <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(needed));
  const int copied = platform.localeInfo(locale, item, buffer.data(), needed);
  if (copied <= 0) return {};
  // The answer counts the terminating NUL; it never reaches past the buffer.
  return std::string(buffer.data(), static_cast<std::size_t>(std::min(copied, needed) - 1));
}

std::optional<std::int16_t> DefaultCountryFromLocale(LocaleInfo& platform) {
  const std::string code = GetUserLocaleInfo(platform, platform.systemDefaultLocale(), LocaleItem::CountryCode);
  // A code whose number is no key of the map gives nothing.
  const auto entry = LocaleCountryMap().find(Int16OfText(code));
  if (entry == LocaleCountryMap().end()) return std::nullopt;
  return entry->second;
}

}  // namespace vela
