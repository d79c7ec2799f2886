/*
 * Checks the country tables used for registration: the display-name table filled by
 * BuildCountryNames and read through CountryDisplayName, the alphabetical CountryList of names and
 * numbers, and LocaleCountryMap from locale country codes to country numbers. The list names are
 * checked against the display names, so the two tables have to stay in step.
 */
#include "registration/country_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace vela {
namespace {

CountryNameTable BuiltNames() {
  CountryNameTable names;
  // Because every slot starts with text, an empty expected name shows that BuildCountryNames
  // cleared that slot.
  names.fill("left over");  // every slot must be written, the empty ones included
  BuildCountryNames(names);
  return names;
}

TEST(CountryTable, DisplayNamesArePaddedToTheNextMultipleOfFour) {
  const CountryNameTable names = BuiltNames();
  const struct {
    int number;
    std::string displayName;
  } cases[] = {
      {1, "United Kingdom  "},
      {2, "Netherlands "},  // eleven letters get one space
      {3, "Germany "},
      {4, "Afghanistan "},
      {5, "Albania "},
      {37, "Chad    "},  // a multiple of four gets four more
      {57, "El Salvador "},
      {84, "Ireland"},  // the one name without padding
      {126, "Myanmar, {Burma}    "},
      {173, "Switzerland "},
      {190, "United States   "},
      {199, "Zimbabwe    "},
      {0, ""},
      {68, ""},
      {130, ""},
      {189, ""},
      {200, ""},
      {255, ""},
  };
  // Padding rounds up to the next multiple of four with at least one space: Netherlands has 11
  // letters and reaches 12, Chad has 4 and reaches 8, United Kingdom has 14 and reaches 16.
  for (const auto& c : cases) EXPECT_EQ(names[c.number], c.displayName) << "country " << c.number;
  // Slots 200 to 255 hold no country.
  for (int n = 200; n <= 255; ++n) EXPECT_EQ(names[n], "") << "slot " << n;
}

TEST(CountryTable, AboutDialogNamesByNumber) {
  const CountryNameTable names = BuiltNames();
  const struct {
    int number;
    std::string shown;
  } cases[] = {
      {-3, "United Kingdom"},
      {0, "United Kingdom"},
      {1, "United Kingdom"},
      {2, "Netherlands "},
      {37, "Chad    "},
      {84, "Ireland"},
      {68, ""},
      {255, ""},
      {256, ""},
      {32767, ""},
  };
  // Here -3 and 0 give the name of country 1, and numbers past the table, from 256 up, give an
  // empty name.
  for (const auto& c : cases) EXPECT_EQ(CountryDisplayName(names, c.number), c.shown) << "country " << c.number;
}

TEST(CountryTable, RegistrationListHoldsEveryCountryInAlphabeticalOrder) {
  std::vector<int> expectedNumbers;
  const auto addRange = [&](int from, int to) {
    for (int n = from; n <= to; ++n) expectedNumbers.push_back(n);
  };
  // The expected list is in number order, except that countries 3, 2 and 1 move to their
  // alphabetical places after 67, 129 and 188. The numbers 68, 130 and 189 have no country, which
  // leaves 196 entries.
  addRange(4, 67);
  expectedNumbers.push_back(3);
  addRange(69, 129);
  expectedNumbers.push_back(2);
  addRange(131, 188);
  expectedNumbers.push_back(1);
  addRange(190, 199);

  const auto list = CountryList();
  std::vector<int> numbers;
  for (const CountryListEntry& entry : list) numbers.push_back(entry.number);
  EXPECT_EQ(numbers, expectedNumbers);

  const struct {
    std::size_t position;  // 1 = first entry
    std::string_view name;
    int number;
  } cases[] = {
      {1, "Afghanistan", 4},     {65, "Germany", 3},         {81, "Ireland {Republic}", 84}, {127, "Netherlands", 2},
      {128, "New Zealand", 131}, {186, "United Kingdom", 1}, {187, "United States", 190},    {196, "Zimbabwe", 199},
  };
  for (const auto& c : cases) {
    // Positions count from 1, so 1 is subtracted to index the list.
    EXPECT_EQ(list[c.position - 1].name, c.name) << "position " << c.position;
    EXPECT_EQ(list[c.position - 1].number, c.number) << "position " << c.position;
  }

  // The list names are the display names without their spaces, except Ireland's.
  const CountryNameTable names = BuiltNames();
  for (const CountryListEntry& entry : list) {
    // Ireland's list name, "Ireland {Republic}", is longer than its display name.
    if (entry.number == 84) continue;
    const std::string& shown = names[entry.number];
    // find_last_not_of gives the index of the last letter, and adding 1 turns it into the length
    // to keep; "Netherlands " keeps 11 characters.
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), entry.name);
  }
}

TEST(CountryTable, LocaleCodesMapToCountries) {
  const auto& map = LocaleCountryMap();
  // 190 codes for 196 countries fits the rule checked below: six countries have no code and none
  // has two.
  EXPECT_EQ(map.size(), 190u);

  const struct {
    int code;
    int country;
  } cases[] = {
      {44, 1}, {31, 2}, {49, 3}, {1, 190}, {7, 148}, {2691, 42}, {353, 84}, {107, 34}, {102, 9}, {705, 91}, {263, 199},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(map.contains(c.code)) << "code " << c.code;
    EXPECT_EQ(map.at(c.code), c.country) << "code " << c.code;
  }
  for (int unknown : {0, 2, 269, 381, 382, 9999}) EXPECT_FALSE(map.contains(unknown)) << "code " << unknown;

  // Each country has at most one code; six have none.
  std::set<int> reached;
  // The second member of insert's result is false when a country was already reached, which would
  // mean two codes lead to it.
  for (const auto& [code, country] : map) EXPECT_TRUE(reached.insert(country).second) << "country " << country;
  for (int unreachable : {38, 87, 96, 123, 152, 158}) EXPECT_FALSE(reached.contains(unreachable));
}

}  // namespace
}  // namespace vela
