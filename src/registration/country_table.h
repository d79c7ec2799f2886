#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace vela {

// One country of the owner's registration: its CountryNumber, its name in
// the registration form's list and the country code that a locale of that
// country reports (kNoDiallingCode when no locale leads to it).
struct Country {
  std::int16_t number;
  std::string_view listName;
  std::int32_t diallingCode;
};

inline constexpr std::int32_t kNoDiallingCode = 0;

// Numbers 1..199 except the three left free in the alphabetical run.
inline constexpr std::size_t kCountryCount = 196;

// Every country, in CountryNumber order.
std::span<const Country> Countries();

// Display names by CountryNumber, slots 0..255.
using CountryNameTable = std::array<std::string, 256>;

// Slot n gets the display name of country n: its name padded with one to
// four spaces up to the next multiple of four characters above its length,
// except Ireland (84), which is "Ireland" without padding. Every other slot
// is emptied.
void BuildCountryNames(CountryNameTable& CountryNames);

// What the About dialog shows for a country number: "United Kingdom" for 1
// or less, the display name (trailing spaces included) for 2..255, nothing
// for numbers beyond the table, which only a damaged file can hold.
std::string CountryDisplayName(const CountryNameTable& CountryNames, int CountryNumber);

struct CountryListEntry {
  std::string_view name;
  std::int16_t number;
};

// The registration form's country list, in its order: alphabetical, with
// United Kingdom, Netherlands and Germany at the places their names take.
std::span<const CountryListEntry, kCountryCount> CountryList();

// Country code of a locale -> CountryNumber, for the 190 countries that have one.
const std::map<std::int32_t, std::int16_t>& LocaleCountryMap();

}  // namespace vela
