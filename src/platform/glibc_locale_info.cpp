#include "platform/glibc_locale_info.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <utility>

namespace vela {
namespace {

// Territories whose Windows country code is not glibc's international
// prefix: the countries of the North American numbering plan share prefix 1,
// which Windows keeps for the United States alone; Kazakhstan shares
// Russia's 7; Comoros has a code of its own.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kWindowsCountryCodes = {{
    {"AG", "102"},
    {"BS", "103"},
    {"BB", "104"},
    {"CA", "107"},
    {"DM", "109"},
    {"DO", "110"},
    {"GD", "111"},
    {"JM", "112"},
    {"KN", "115"},
    {"TT", "117"},
    {"LC", "122"},
    {"KM", "2691"},
    {"KZ", "705"},
}};

// A chain of "copy" lines longer than this is taken as a loop.
constexpr int kMaxCopiesFollowed = 8;

// The parts of a locale name language_TERRITORY.codeset@modifier that name
// its country.
struct LocaleName {
  std::string language;
  std::string territory;
  std::string modifier;  // with its "@", or empty
};

bool AllOf(std::string_view text, int (*isClass)(int)) {
  return std::ranges::all_of(text, [isClass](char c) { return isClass(static_cast<unsigned char>(c)) != 0; });
}

// Nothing unless the name has a language of two or three small letters, a
// territory of two capitals and, if any, a modifier of letters and digits.
std::optional<LocaleName> ParseLocaleName(std::string_view name) {
  const std::size_t underscore = name.find('_');
  const std::size_t at = name.find('@');
  const std::size_t territoryEnd = std::min(name.find('.'), at);
  if (underscore == std::string_view::npos || territoryEnd <= underscore) return std::nullopt;
  const std::string_view language = name.substr(0, underscore);
  const std::string_view territory = name.substr(underscore + 1, territoryEnd - underscore - 1);
  const std::string_view modifier = at == std::string_view::npos ? std::string_view() : name.substr(at);
  const bool plain = language.size() >= 2 && language.size() <= 3 && AllOf(language, ::islower) &&
                     territory.size() == 2 && AllOf(territory, ::isupper) && modifier.size() != 1 &&
                     AllOf(modifier.substr(std::min<std::size_t>(1, modifier.size())), ::isalnum);
  if (!plain) return std::nullopt;
  return LocaleName{std::string(language), std::string(territory), std::string(modifier)};
}

std::optional<std::string_view> WindowsCountryCode(const std::string& territory) {
  for (const auto& [name, code] : kWindowsCountryCodes)
    if (name == territory) return code;
  return std::nullopt;
}

// The international prefix of an installed locale; nothing when the locale
// is not installed.
std::optional<std::string> InstalledIntPrefix(const std::string& locale) {
  locale_t installed = ::newlocale(LC_TELEPHONE_MASK, locale.c_str(), static_cast<locale_t>(nullptr));
  if (installed == static_cast<locale_t>(nullptr)) return std::nullopt;
  std::string prefix = ::nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, installed);
  ::freelocale(installed);
  return prefix;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The quoted value of a line `keyword "value"`, or nothing.
std::optional<std::string> QuotedValue(std::string_view line, std::string_view keyword) {
  if (!line.starts_with(keyword) || line.size() == keyword.size()) return std::nullopt;
  if (line[keyword.size()] != ' ' && line[keyword.size()] != '\t') return std::nullopt;
  const std::string_view value = Trimmed(line.substr(keyword.size()));
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  return std::string(value.substr(1, value.size() - 2));
}

}  // namespace

std::optional<std::string> GlibcLocaleInfo::ProcessEnvironment(const std::string& variable) {
  const char* value = std::getenv(variable.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

GlibcLocaleInfo::GlibcLocaleInfo(Environment environment, std::filesystem::path localeSources)
    : environment_(std::move(environment)), localeSources_(std::move(localeSources)) {}

std::string GlibcLocaleInfo::systemDefaultLocale() {
  for (const char* variable : {"LC_ALL", "LC_TELEPHONE", "LANG"}) {
    const std::optional<std::string> value = environment_(variable);
    if (value && !value->empty()) return *value;
  }
  return "C";
}

int GlibcLocaleInfo::localeInfo(const std::string& locale, LocaleItem item, char* buffer, int size) {
  std::optional<std::string> text;
  switch (item) {
    case LocaleItem::CountryCode:
      text = countryCode(locale);
      break;
  }
  if (!text || text->empty()) return 0;
  const int needed = static_cast<int>(text->size()) + 1;
  if (size == 0) return needed;
  if (buffer == nullptr || size < needed) return 0;
  std::memcpy(buffer, text->c_str(), static_cast<std::size_t>(needed));
  return needed;
}

std::optional<std::string> GlibcLocaleInfo::countryCode(const std::string& locale) const {
  // An empty name would make glibc take the locale from the environment.
  if (locale.empty()) return std::nullopt;
  const std::optional<LocaleName> name = ParseLocaleName(locale);
  if (name) {
    if (const std::optional<std::string_view> code = WindowsCountryCode(name->territory)) return std::string(*code);
  }
  if (std::optional<std::string> prefix = InstalledIntPrefix(locale)) return prefix;
  if (!name) return std::nullopt;
  const std::string source = name->language + "_" + name->territory;
  if (!name->modifier.empty()) {
    if (std::optional<std::string> prefix = sourceIntPrefix(source + name->modifier, 0)) return prefix;
  }
  return sourceIntPrefix(source, 0);
}

// The int_prefix of the LC_TELEPHONE section of a locale source file,
// following "copy" to the source it names.
std::optional<std::string> GlibcLocaleInfo::sourceIntPrefix(const std::string& sourceName, int copiesFollowed) const {
  if (copiesFollowed > kMaxCopiesFollowed || !ParseLocaleName(sourceName)) return std::nullopt;
  std::ifstream source(localeSources_ / sourceName);
  bool inTelephone = false;
  for (std::string text; std::getline(source, text);) {
    const std::string_view line = Trimmed(text);
    if (!inTelephone) {
      inTelephone = line == "LC_TELEPHONE";
      continue;
    }
    if (line.starts_with("END")) break;
    if (std::optional<std::string> prefix = QuotedValue(line, "int_prefix")) return prefix;
    if (std::optional<std::string> copied = QuotedValue(line, "copy"))
      return sourceIntPrefix(*copied, copiesFollowed + 1);
  }
  return std::nullopt;
}

}  // namespace vela
