/*
 * Reads the current local date and time from the system clock, and finds the separators the user's
 * locale puts in short dates and times. SeparatorsOfFormats first expands composite strftime
 * fields, then skips the first field with its flags, width and modifier, and takes the text up to
 * the next '%' as the separator. It falls back to the defaults when there is none or it is not
 * printable ASCII. separators() builds a locale object from the environment, reads its formats
 * through it, and frees it.
 */
#include "platform/date_time_local.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <string>

namespace vela {
namespace {

// Fields that stand for several fields with fixed separators.
std::string ExpandCompositeFields(std::string_view format) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A '%' that ends the format is copied as it stands.
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    const char field = format[++i];
    // Without this, "%D" would yield no separator; expanded to "%m/%d/%y", it yields "/".
    if (field == 'D') {
      out += "%m/%d/%y";
    } else if (field == 'F') {
      out += "%Y-%m-%d";
    } else if (field == 'T') {
      out += "%H:%M:%S";
    } else if (field == 'R') {
      out += "%H:%M";
    } else {
      out += '%';
      out += field;
    }
  }
  return out;
}

// Index just past the field that starts at `start` (a '%'): flags, width,
// an E or O modifier and the conversion letter.
std::size_t FieldEnd(const std::string& format, std::size_t start) {
  // For "%-d.%m" from 0: the '-' flag is skipped, 'd' ends the field, and 3 is returned.
  std::size_t i = start + 1;
  while (i < format.size() && std::string_view("_-0^#").find(format[i]) != std::string_view::npos) ++i;
  while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
  if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
  // The min keeps a field cut off by the end of the format within the string.
  return std::min(i + 1, format.size());
}

std::string SeparatorOf(std::string_view rawFormat, const std::string& fallback) {
  const std::string format = ExpandCompositeFields(rawFormat);
  const std::size_t first = format.find('%');
  if (first == std::string::npos) return fallback;
  const std::size_t separatorStart = FieldEnd(format, first);
  const std::size_t second = format.find('%', separatorStart);
  if (second == std::string::npos) return fallback;
  // For "%d.%m.%Y": first is 0, separatorStart is 2, second is 3, so the separator is ".".
  const std::string separator = format.substr(separatorStart, second - separatorStart);
  const bool printable = std::all_of(separator.begin(), separator.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
  return separator.empty() || !printable ? fallback : separator;
}

}  // namespace

DateTimeSeparators SeparatorsOfFormats(std::string_view dateFormat, std::string_view timeFormat) {
  const DateTimeSeparators defaults;
  return {SeparatorOf(dateFormat, defaults.date), SeparatorOf(timeFormat, defaults.time)};
}

LocalDateTime LocalDateTimeSource::now() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  // localtime_r fills `local` rather than storage shared across threads.
  localtime_r(&seconds, &local);
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

DateTimeSeparators LocalDateTimeSource::separators() {
  // The user's locale, read from the environment without touching the
  // process-wide locale that other threads may be using.
  const locale_t userLocale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (userLocale == static_cast<locale_t>(0)) return {};
  const DateTimeSeparators found =
      SeparatorsOfFormats(nl_langinfo_l(D_FMT, userLocale), nl_langinfo_l(T_FMT, userLocale));
  freelocale(userLocale);
  return found;
}

}  // namespace vela
