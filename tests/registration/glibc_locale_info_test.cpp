/*
 * Exercises GlibcLocaleInfo, which picks the system locale from environment variables and finds a
 * locale's telephone country code, and reaches it through GetUserLocaleInfo and
 * DefaultCountryFromLocale as the application does. The environment is injected as a lookup
 * function, so only LOCPATH is ever changed in the process itself. Codes come from an installed
 * locale or, where none is installed, from locale source files in a folder given to the
 * constructor. The source tests cover copy lines, copy cycles, variants, comment lines and copies
 * that lead out of the folder.
 */
#include "platform/glibc_locale_info.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>

#include "registration/locale_country.h"
#include "support/temp_folder.h"

// glibc's newlocale keeps the search path it builds from LOCPATH and never
// frees it; the leak checker is told to let that pass.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace vela {
namespace {

// A name missing from the map gives nullopt, while a name mapped to an empty value gives an empty
// string.
GlibcLocaleInfo::Environment EnvironmentOf(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

// Going through GetUserLocaleInfo exercises the size query and the fill together.
std::string CountryCodeOf(GlibcLocaleInfo& platform, const std::string& locale) {
  return GetUserLocaleInfo(platform, locale, LocaleItem::CountryCode);
}

TEST(GlibcLocaleInfo, SystemLocaleIsTheTelephoneCategoryOfTheEnvironment) {
  const struct {
    std::map<std::string, std::string> environment;
    std::string locale;
  } cases[] = {
      {{}, "C"},
      {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_TELEPHONE", "ru_RU.UTF-8"}}, "ru_RU.UTF-8"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_TELEPHONE", "ru_RU.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, "en_US.UTF-8"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, "de_DE.UTF-8"},  // set but empty counts as unset
      {{{"LC_MESSAGES", "fr_FR.UTF-8"}}, "C"},
  };
  // The order is LC_ALL, then LC_TELEPHONE, then LANG, with C when none is set; other categories
  // such as LC_MESSAGES play no part.
  for (const auto& c : cases) {
    GlibcLocaleInfo platform(EnvironmentOf(c.environment));
    EXPECT_EQ(platform.systemDefaultLocale(), c.locale);
  }
}

TEST(GlibcLocaleInfo, TellsTheSizeThenFillsTheBuffer) {
  GlibcLocaleInfo platform;
  char buffer[8] = "xxxxxxx";
  // A null buffer with size 0 asks for the size needed, which counts the closing NUL: "49" needs
  // 3.
  EXPECT_EQ(platform.localeInfo("de_DE.UTF-8", LocaleItem::CountryCode, nullptr, 0), 3);
  // A buffer that is too small gets 0 and is left as it was.
  EXPECT_EQ(platform.localeInfo("de_DE.UTF-8", LocaleItem::CountryCode, buffer, 2), 0);  // too small
  EXPECT_STREQ(buffer, "xxxxxxx");
  EXPECT_EQ(platform.localeInfo("de_DE.UTF-8", LocaleItem::CountryCode, buffer, 8), 3);
  EXPECT_STREQ(buffer, "49");
  // The C locale yields 0 for both the size query and the fill.
  EXPECT_EQ(platform.localeInfo("C", LocaleItem::CountryCode, nullptr, 0), 0);
  EXPECT_EQ(platform.localeInfo("C", LocaleItem::CountryCode, buffer, 8), 0);
}

// These locales need not be installed: glibc's locale sources answer for
// those that are not.
TEST(GlibcLocaleInfo, CountryCodesOfRealLocales) {
  GlibcLocaleInfo platform;
  const struct {
    std::string locale;
    std::string code;
  } cases[] = {
      {"en_GB.UTF-8", "44"},
      {"en_US.UTF-8", "1"},
      {"ru_RU.UTF-8", "7"},
      {"de_DE.UTF-8", "49"},
      {"de_DE", "49"},
      {"de_DE@euro", "49"},
      {"de_AT.UTF-8", "43"},   // a locale that copies its telephone data
      {"en_CA.UTF-8", "107"},  // Windows numbering where it is not the dialling prefix
      {"fr_CA.UTF-8", "107"},
      {"kk_KZ.UTF-8", "705"},
      {"C", ""},
      {"POSIX", ""},
      {"C.UTF-8", ""},
      {"", ""},
      {"nonsense", ""},
      {"en_GB/../../../etc/passwd", ""},
  };
  // Names that are empty, unknown or hold path segments give an empty code.
  for (const auto& c : cases) EXPECT_EQ(CountryCodeOf(platform, c.locale), c.code) << c.locale;
}

TEST(GlibcLocaleInfo, DefaultCountryFollowsTheSystemLocale) {
  const struct {
    std::map<std::string, std::string> environment;
    std::optional<std::int16_t> country;
  } cases[] = {
      {{{"LANG", "en_GB.UTF-8"}}, 1},
      {{{"LANG", "en_US.UTF-8"}}, 190},
      {{{"LANG", "ru_RU.UTF-8"}}, 148},
      {{{"LANG", "de_DE.UTF-8"}}, 3},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}}, std::nullopt},
      {{{"LANG", "POSIX"}}, std::nullopt},
      {{}, std::nullopt},
  };
  // LC_ALL=C overrides LANG, and because C has no code there is no default country.
  for (const auto& c : cases) {
    GlibcLocaleInfo platform(EnvironmentOf(c.environment));
    EXPECT_EQ(DefaultCountryFromLocale(platform), c.country) << platform.systemDefaultLocale();
  }
}

// The file is written in binary so its lines end exactly as given.
void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

TEST(GlibcLocaleInfo, LocaleSourcesAnswerForLocalesThatAreNotInstalled) {
  test::TempFolder sources;
  const auto& dir = sources.path();
  // The int_prefix under LC_ADDRESS and the one after the comment character % must both be
  // skipped; only 123 under LC_TELEPHONE counts.
  WriteFile(dir / "zz_ZY",
            "comment_char %\n"
            "LC_ADDRESS\n"
            "int_prefix \"999\"\n"  // another section's line does not count
            "END LC_ADDRESS\n"
            "LC_TELEPHONE\n"
            "% int_prefix \"998\"\n"
            "tel_int_fmt    \"+%c %a %l\"\n"
            "int_prefix     \"123\"\n"
            "END LC_TELEPHONE\n");
  WriteFile(dir / "zz_ZX", "LC_TELEPHONE\ncopy \"zz_ZY\"\nEND LC_TELEPHONE\n");
  WriteFile(dir / "zz_ZW", "LC_TELEPHONE\ncopy \"zz_ZV\"\nEND LC_TELEPHONE\n");
  // zz_ZW and zz_ZV copy each other, so the copy chain has to stop instead of looping.
  WriteFile(dir / "zz_ZV", "LC_TELEPHONE\ncopy \"zz_ZW\"\nEND LC_TELEPHONE\n");
  WriteFile(dir / "zz_ZU", "LC_TELEPHONE\ntel_int_fmt \"+%c %a %l\"\nEND LC_TELEPHONE\n");
  // The variant and the base source hold different prefixes, so the cases show which one is
  // picked: an unknown modifier falls back to the base.
  WriteFile(dir / "zz_ZT@variant", "LC_TELEPHONE\nint_prefix \"456\"\nEND LC_TELEPHONE\n");
  WriteFile(dir / "zz_ZT", "LC_TELEPHONE\nint_prefix \"789\"\nEND LC_TELEPHONE\n");
  // The copy names a path that leads out of the sources folder and must give no code.
  WriteFile(dir / "zz_ZS", "LC_TELEPHONE\ncopy \"../zz_ZY\"\nEND LC_TELEPHONE\n");
  // Inside the section there is only int_prefix_x, and the real int_prefix sits after END, so
  // neither is read.
  WriteFile(dir / "zz_ZR", "LC_TELEPHONE\nint_prefix_x \"555\"\nEND LC_TELEPHONE\nint_prefix \"556\"\n");
  std::filesystem::create_directory(dir / "zz_ZQ");
  // A CA source with prefix 1 yields 107, just as en_CA does above.
  WriteFile(dir / "zz_CA", "LC_TELEPHONE\nint_prefix \"1\"\nEND LC_TELEPHONE\n");

  // ProcessEnvironment reads the real variables, and dir takes the place of the usual source
  // folder.
  GlibcLocaleInfo platform(GlibcLocaleInfo::ProcessEnvironment, dir);
  const struct {
    std::string locale;
    std::string code;
  } cases[] = {
      {"zz_ZY.UTF-8", "123"},
      {"zz_ZY", "123"},
      {"zz_ZX.UTF-8", "123"},  // copied from another source
      {"zz_ZW.UTF-8", ""},     // copies in a circle
      {"zz_ZU.UTF-8", ""},     // no prefix
      {"zz_ZT.UTF-8@variant", "456"},
      {"zz_ZT@variant", "456"},
      {"zz_ZT@other", "789"},
      {"zz_ZT.UTF-8", "789"},
      {"zz_ZS.UTF-8", ""},  // a copy outside the sources
      {"zz_ZR.UTF-8", ""},  // only look-alikes
      {"zz_ZQ.UTF-8", ""},  // a folder in the source's place
      {"zz_ZP.UTF-8", ""},  // no source
      {"zz_CA.UTF-8", "107"},
      {"en_GB.UTF-8", ""},  // neither installed here nor in these sources
  };
  for (const auto& c : cases) EXPECT_EQ(CountryCodeOf(platform, c.locale), c.code) << c.locale;
}

// Compiles en_GB into a private locale folder, so the installed locale can
// only answer from there: the sources given to the platform are empty.
TEST(GlibcLocaleInfo, InstalledLocalesAnswerWithoutSources) {
  test::TempFolder locales;
  test::TempFolder noSources;
  const std::string command =
      "localedef -i en_GB -f UTF-8 '" + (locales.path() / "en_GB.UTF-8").string() + "' >/dev/null 2>&1";
  // The test stops when localedef fails, because without the compiled locale there is nothing
  // installed to read.
  ASSERT_EQ(std::system(command.c_str()), 0) << "localedef (Debian package locales) is needed";
  // LOCPATH is saved here and restored before the checks run.
  const std::optional<std::string> previousLocPath = GlibcLocaleInfo::ProcessEnvironment("LOCPATH");
  // LOCPATH makes glibc look for installed locales in the private folder.
  ASSERT_EQ(::setenv("LOCPATH", locales.path().c_str(), 1), 0);
  GlibcLocaleInfo platform(GlibcLocaleInfo::ProcessEnvironment, noSources.path());
  const std::string installed = CountryCodeOf(platform, "en_GB.UTF-8");
  // de_DE is neither compiled there nor present in the empty sources, so it must give an empty
  // code.
  const std::string notInstalled = CountryCodeOf(platform, "de_DE.UTF-8");
  if (previousLocPath)
    ::setenv("LOCPATH", previousLocPath->c_str(), 1);
  else
    ::unsetenv("LOCPATH");
  EXPECT_EQ(installed, "44");
  EXPECT_EQ(notInstalled, "");
}

}  // namespace
}  // namespace vela
