/*
 * Holds the fixed country table and derives the views the program uses from it. These are a name
 * table indexed by country number, a list sorted alphabetically, and a map from dialling code to
 * country number. The list and the map are built once, on first use, and then shared.
 */
#include "registration/country_table.h"

#include <algorithm>
#include <utility>

namespace vela {
namespace {

// United Kingdom, Netherlands and Germany come first; the other numbers
// follow the alphabetical order of the names. The codes are those Windows
// reports as a locale's country code, which are not always the plain
// international prefix (the Caribbean countries, Canada, Comoros).
// clang-format off
constexpr std::array<Country, kCountryCount> kCountries = {{
    {1, "United Kingdom", 44},
    {2, "Netherlands", 31},
    {3, "Germany", 49},
    {4, "Afghanistan", 93},
    {5, "Albania", 355},
    {6, "Algeria", 213},
    {7, "Andorra", 376},
    {8, "Angola", 244},
    {9, "Antigua & Deps", 102},
    {10, "Argentina", 54},
    {11, "Armenia", 374},
    {12, "Australia", 61},
    {13, "Austria", 43},
    {14, "Azerbaijan", 994},
    {15, "Bahamas", 103},
    {16, "Bahrain", 973},
    {17, "Bangladesh", 880},
    {18, "Barbados", 104},
    {19, "Belarus", 375},
    {20, "Belgium", 32},
    {21, "Belize", 501},
    {22, "Benin", 229},
    {23, "Bhutan", 975},
    {24, "Bolivia", 591},
    {25, "Bosnia Herzegovina", 387},
    {26, "Botswana", 267},
    {27, "Brazil", 55},
    {28, "Brunei", 673},
    {29, "Bulgaria", 359},
    {30, "Burkina", 226},
    {31, "Burundi", 257},
    {32, "Cambodia", 855},
    {33, "Cameroon", 237},
    {34, "Canada", 107},
    {35, "Cape Verde", 238},
    {36, "Central African Rep", 236},
    {37, "Chad", 235},
    {38, "Channel Islands", kNoDiallingCode},
    {39, "Chile", 56},
    {40, "China", 86},
    {41, "Colombia", 57},
    {42, "Comoros", 2691},
    {43, "Congo", 242},
    {44, "Congo {Democratic Rep}", 243},
    {45, "Costa Rica", 506},
    {46, "Croatia", 385},
    {47, "Cuba", 53},
    {48, "Cyprus", 357},
    {49, "Czech Republic", 420},
    {50, "Denmark", 45},
    {51, "Djibouti", 253},
    {52, "Dominica", 109},
    {53, "Dominican Republic", 110},
    {54, "East Timor", 670},
    {55, "Ecuador", 593},
    {56, "Egypt", 20},
    {57, "El Salvador", 503},
    {58, "Equatorial Guinea", 240},
    {59, "Eritrea", 291},
    {60, "Estonia", 372},
    {61, "Ethiopia", 251},
    {62, "Fiji", 679},
    {63, "Finland", 358},
    {64, "France", 33},
    {65, "Gabon", 241},
    {66, "Gambia", 220},
    {67, "Georgia", 995},
    {69, "Ghana", 233},
    {70, "Greece", 30},
    {71, "Grenada", 111},
    {72, "Guatemala", 502},
    {73, "Guinea", 224},
    {74, "Guinea-Bissau", 245},
    {75, "Guyana", 592},
    {76, "Haiti", 509},
    {77, "Honduras", 504},
    {78, "Hungary", 36},
    {79, "Iceland", 354},
    {80, "India", 91},
    {81, "Indonesia", 62},
    {82, "Iran", 98},
    {83, "Iraq", 964},
    {84, "Ireland {Republic}", 353},
    {85, "Israel", 972},
    {86, "Italy", 39},
    {87, "Ivory Coast", kNoDiallingCode},
    {88, "Jamaica", 112},
    {89, "Japan", 81},
    {90, "Jordan", 962},
    {91, "Kazakhstan", 705},
    {92, "Kenya", 254},
    {93, "Kiribati", 686},
    {94, "Korea North", 850},
    {95, "Korea South", 82},
    {96, "Kosovo", kNoDiallingCode},
    {97, "Kuwait", 965},
    {98, "Kyrgyzstan", 996},
    {99, "Laos", 856},
    {100, "Latvia", 371},
    {101, "Lebanon", 961},
    {102, "Lesotho", 266},
    {103, "Liberia", 231},
    {104, "Libya", 218},
    {105, "Liechtenstein", 423},
    {106, "Lithuania", 370},
    {107, "Luxembourg", 352},
    {108, "Macedonia", 389},
    {109, "Madagascar", 261},
    {110, "Malawi", 265},
    {111, "Malaysia", 60},
    {112, "Maldives", 960},
    {113, "Mali", 223},
    {114, "Malta", 356},
    {115, "Marshall Islands", 692},
    {116, "Mauritania", 222},
    {117, "Mauritius", 230},
    {118, "Mexico", 52},
    {119, "Micronesia", 691},
    {120, "Moldova", 373},
    {121, "Monaco", 377},
    {122, "Mongolia", 976},
    {123, "Montenegro", kNoDiallingCode},
    {124, "Morocco", 212},
    {125, "Mozambique", 258},
    {126, "Myanmar, {Burma}", 95},
    {127, "Namibia", 264},
    {128, "Nauru", 674},
    {129, "Nepal", 977},
    {131, "New Zealand", 64},
    {132, "Nicaragua", 505},
    {133, "Niger", 227},
    {134, "Nigeria", 234},
    {135, "Norway", 47},
    {136, "Oman", 968},
    {137, "Pakistan", 92},
    {138, "Palau", 680},
    {139, "Panama", 507},
    {140, "Papua New Guinea", 675},
    {141, "Paraguay", 595},
    {142, "Peru", 51},
    {143, "Philippines", 63},
    {144, "Poland", 48},
    {145, "Portugal", 351},
    {146, "Qatar", 974},
    {147, "Romania", 40},
    {148, "Russian Federation", 7},
    {149, "Rwanda", 250},
    {150, "St Kitts & Nevis", 115},
    {151, "St Lucia", 122},
    {152, "Saint Vincent & the Grenadines", kNoDiallingCode},
    {153, "Samoa", 685},
    {154, "San Marino", 378},
    {155, "Sao Tome & Principe", 239},
    {156, "Saudi Arabia", 966},
    {157, "Senegal", 221},
    {158, "Serbia", kNoDiallingCode},
    {159, "Seychelles", 248},
    {160, "Sierra Leone", 232},
    {161, "Singapore", 65},
    {162, "Slovakia", 421},
    {163, "Slovenia", 386},
    {164, "Solomon Islands", 677},
    {165, "Somalia", 252},
    {166, "South Africa", 27},
    {167, "Spain", 34},
    {168, "Sri Lanka", 94},
    {169, "Sudan", 249},
    {170, "Suriname", 597},
    {171, "Swaziland", 268},
    {172, "Sweden", 46},
    {173, "Switzerland", 41},
    {174, "Syria", 963},
    {175, "Taiwan", 886},
    {176, "Tajikistan", 992},
    {177, "Tanzania", 255},
    {178, "Thailand", 66},
    {179, "Togo", 228},
    {180, "Tonga", 676},
    {181, "Trinidad & Tobago", 117},
    {182, "Tunisia", 216},
    {183, "Turkey", 90},
    {184, "Turkmenistan", 993},
    {185, "Tuvalu", 688},
    {186, "Uganda", 256},
    {187, "Ukraine", 380},
    {188, "United Arab Emirates", 971},
    {190, "United States", 1},
    {191, "Uruguay", 598},
    {192, "Uzbekistan", 998},
    {193, "Vanuatu", 678},
    {194, "Vatican City", 379},
    {195, "Venezuela", 58},
    {196, "Vietnam", 84},
    {197, "Yemen", 967},
    {198, "Zambia", 260},
    {199, "Zimbabwe", 263},
}};
// clang-format on

// Alphabetically, the first three countries stand where numbers were left free.
constexpr std::array<std::pair<std::int16_t, std::int16_t>, 3> kAlphabeticalPlaces = {{{1, 189}, {2, 130}, {3, 68}}};

// The country number whose display name is not its list name.
constexpr std::int16_t kIreland = 84;
constexpr std::string_view kIrelandDisplayName = "Ireland";  // the one display name without padding

constexpr std::string_view kUnitedKingdom = "United Kingdom";

// For numbers 1, 2 and 3, this gives the free number that sorts each country among the others by
// name. Any other number is returned as is.
std::int16_t AlphabeticalPlace(std::int16_t number) {
  for (const auto& [country, place] : kAlphabeticalPlaces)
    if (country == number) return place;
  return number;
}

// The name is padded with spaces to the next multiple of four, always adding at least one space.
// For example, "Egypt" (5 characters) becomes 8 characters, and "Chad" (4 characters) also becomes
// 8.
std::string PaddedToNextFour(std::string_view name) {
  std::string padded(name);
  padded.resize((name.size() / 4 + 1) * 4, ' ');
  return padded;
}

// All sort keys differ, because 68, 130 and 189 are numbers no country has. So the order is fully
// fixed even though the sort is not stable. For example, the Netherlands (key 130) lands between
// Nepal (129) and New Zealand (131).
std::array<CountryListEntry, kCountryCount> OrderedCountryList() {
  std::array<CountryListEntry, kCountryCount> list;
  std::ranges::transform(kCountries, list.begin(), [](const Country& c) {
    return CountryListEntry{c.listName, c.number};
  });
  std::ranges::sort(list, {}, [](const CountryListEntry& e) { return AlphabeticalPlace(e.number); });
  return list;
}

// Countries with no dialling code are left out. If a dialling code repeats, emplace keeps the
// first entry.
std::map<std::int32_t, std::int16_t> CountriesByDiallingCode() {
  std::map<std::int32_t, std::int16_t> map;
  for (const Country& c : kCountries)
    if (c.diallingCode != kNoDiallingCode) map.emplace(c.diallingCode, c.number);
  return map;
}

}  // namespace

std::span<const Country> Countries() { return kCountries; }

// Slots of numbers no country has stay empty, for example 68. Every other name is padded, except
// Ireland's.
void BuildCountryNames(CountryNameTable& CountryNames) {
  std::ranges::fill(CountryNames, std::string());
  for (const Country& c : kCountries)
    CountryNames[c.number] = c.number == kIreland ? std::string(kIrelandDisplayName) : PaddedToNextFour(c.listName);
}

std::string CountryDisplayName(const CountryNameTable& CountryNames, int CountryNumber) {
  // Any number of 1 or below, 0 and negatives included, gives "United Kingdom" without padding.
  if (CountryNumber <= 1) return std::string(kUnitedKingdom);
  // A number past the table's end gives "".
  if (CountryNumber >= static_cast<int>(CountryNames.size())) return {};
  return CountryNames[CountryNumber];
}

// The list is sorted once and shared by every caller afterwards.
std::span<const CountryListEntry, kCountryCount> CountryList() {
  static const std::array<CountryListEntry, kCountryCount> list = OrderedCountryList();
  return list;
}

const std::map<std::int32_t, std::int16_t>& LocaleCountryMap() {
  static const std::map<std::int32_t, std::int16_t> map = CountriesByDiallingCode();
  return map;
}

}  // namespace vela
