#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/locale_info.h"

namespace vela {

// The locale settings of a Linux system with glibc. A locale's country code
// is the international prefix of its LC_TELEPHONE category, taken from the
// installed locale or, for one that is not installed, from glibc's locale
// sources, and given in Windows' numbering where that differs.
class GlibcLocaleInfo : public LocaleInfo {
 public:
  // The value of an environment variable; nothing when it is not set.
  using Environment = std::function<std::optional<std::string>(const std::string& variable)>;

  static std::optional<std::string> ProcessEnvironment(const std::string& variable);

  explicit GlibcLocaleInfo(Environment environment = ProcessEnvironment,
                           std::filesystem::path localeSources = "/usr/share/i18n/locales");

  // The locale of the telephone category: LC_ALL, else LC_TELEPHONE, else
  // LANG, else "C".
  std::string systemDefaultLocale() override;
  int localeInfo(const std::string& locale, LocaleItem item, char* buffer, int size) override;

 private:
  std::optional<std::string> countryCode(const std::string& locale) const;
  std::optional<std::string> sourceIntPrefix(const std::string& sourceName, int copiesFollowed) const;

  Environment environment_;
  std::filesystem::path localeSources_;
};

}  // namespace vela
