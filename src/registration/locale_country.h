#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/locale_info.h"

namespace vela {

// Item `item` of `locale`, asked for in two steps: the size it needs, then
// the text. Empty when the platform answers 0 to either.
std::string GetUserLocaleInfo(LocaleInfo& platform, const std::string& locale, LocaleItem item);

// The CountryNumber of the system default locale's country code; nothing
// when the code is missing, not a number or in no country's entry.
std::optional<std::int16_t> DefaultCountryFromLocale(LocaleInfo& platform);

}  // namespace vela
