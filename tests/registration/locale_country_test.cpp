/*
 * Tests GetUserLocaleInfo and DefaultCountryFromLocale against ScriptedLocaleInfo, a LocaleInfo
 * whose size and fill answers are set per case and whose calls are recorded. GetUserLocaleInfo
 * must first ask for the size without a buffer, then fill a buffer of that size.
 * DefaultCountryFromLocale must ask for the country code of the system default locale and turn it
 * into a country number.
 */
#include "registration/locale_country.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vela {
namespace {

// A platform that answers the size query and the fill with scripted counts
// and records how it was asked.
class ScriptedLocaleInfo : public LocaleInfo {
 public:
  struct Call {
    std::string locale;
    LocaleItem item;
    bool withBuffer;
    int size;
  };

  std::string defaultLocale = "en_GB.UTF-8";
  std::string text;
  int sizeAnswer = 0;
  int fillAnswer = 0;
  std::vector<Call> calls;

  std::string systemDefaultLocale() override { return defaultLocale; }

  // A size of 0 marks the size query; any other call copies at most size bytes of the text with
  // its NUL.
  int localeInfo(const std::string& locale, LocaleItem item, char* buffer, int size) override {
    calls.push_back({locale, item, buffer != nullptr, size});
    if (size == 0) return sizeAnswer;
    std::memcpy(buffer, text.c_str(), std::min<std::size_t>(text.size() + 1, static_cast<std::size_t>(size)));
    return fillAnswer;
  }

  // A platform that keeps the contract for `code`.
  static ScriptedLocaleInfo Reporting(const std::string& code) {
    ScriptedLocaleInfo platform;
    platform.text = code;
    // The contract counts the NUL: "44" answers 3 to both calls, while an empty code answers 0, as
    // a missing item would.
    platform.sizeAnswer = platform.fillAnswer = code.empty() ? 0 : static_cast<int>(code.size()) + 1;
    return platform;
  }
};

TEST(GetUserLocaleInfo, AsksForTheSizeThenFillsABufferOfThatSize) {
  const struct {
    const char* name;
    std::string text;
    int sizeAnswer;
    int fillAnswer;
    std::string result;
    std::size_t calls;
  } cases[] = {
      {"the text without its NUL", "44", 3, 3, "44", 2},
      {"no such item", "44", 0, 3, "", 1},
      {"the fill fails", "44", 3, 0, "", 2},
      {"the fill copies less", "2691", 5, 3, "26", 2},
      {"an answer beyond the buffer is cut to it", "44", 3, 40, "44", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLocaleInfo platform;
    platform.text = c.text;
    platform.sizeAnswer = c.sizeAnswer;
    platform.fillAnswer = c.fillAnswer;
    // The fill's answer, not the text, sets the length: for "2691" with a buffer of 5 and an
    // answer of 3, the result is 3 less the NUL, "26".
    EXPECT_EQ(GetUserLocaleInfo(platform, "de_DE.UTF-8", LocaleItem::CountryCode), c.result);
    ASSERT_EQ(platform.calls.size(), c.calls);
    EXPECT_EQ(platform.calls[0].locale, "de_DE.UTF-8");
    // The first call is always the size query, with size 0.
    EXPECT_EQ(platform.calls[0].size, 0);
    if (c.calls == 2) {
      EXPECT_TRUE(platform.calls[1].withBuffer);
      EXPECT_EQ(platform.calls[1].size, c.sizeAnswer);
    }
  }
}

TEST(DefaultCountryFromLocale, LooksTheLocaleCountryCodeUp) {
  const struct {
    std::string code;
    std::optional<std::int16_t> country;
  } cases[] = {
      {"44", 1},
      {"1", 190},
      {"7", 148},
      {"49", 3},
      {"2691", 42},
      {"107", 34},
      {" 4 4", 1},  // blanks are ignored
      {"44x", 1},   // the leading number counts
      {"0", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"999", std::nullopt},
      {"-44", std::nullopt},
      {"65580", std::nullopt},  // beyond 16 bits, not 44 after wrapping
  };
  for (const auto& c : cases) {
    // Reporting keeps the size and fill contract, so the result depends only on how the code is
    // parsed.
    ScriptedLocaleInfo platform = ScriptedLocaleInfo::Reporting(c.code);
    EXPECT_EQ(DefaultCountryFromLocale(platform), c.country) << "code \"" << c.code << "\"";
    ASSERT_FALSE(platform.calls.empty());
    // The code has to come from the platform's default locale, en_GB.UTF-8 here.
    EXPECT_EQ(platform.calls[0].locale, "en_GB.UTF-8");
    EXPECT_EQ(platform.calls[0].item, LocaleItem::CountryCode);
  }
}

}  // namespace
}  // namespace vela
