/*
 * Turns a count of seconds after 1970 into a calendar date and time, and writes that moment as the
 * last-update text.
 */
#include "sessions/last_update_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "common/chip_number.h"

namespace vela {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// 31/12/9999 23:59:59: the last moment with a four-digit year.
constexpr std::int64_t kLastSecond = 253402300799;

}  // namespace

LocalDateTime DateTimeAfter1970(double seconds) {
  using namespace std::chrono;
  // NaN reads as 0. Any other value is floored and held between 0 and kLastSecond, which also
  // keeps the cast to std::int64_t in range. For example, 86461.5 floors to 86461: day 1 and 61
  // seconds in, which is 02/01/1970 00:01:01.
  const auto whole =
      std::isnan(seconds)
          ? 0
          : static_cast<std::int64_t>(std::clamp(std::floor(seconds), 0.0, static_cast<double>(kLastSecond)));
  const std::int64_t days = whole / kSecondsPerDay;
  const std::int64_t inDay = whole % kSecondsPerDay;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  return LocalDateTime{static_cast<int>(date.year()),
                       static_cast<int>(static_cast<unsigned>(date.month())),
                       static_cast<int>(static_cast<unsigned>(date.day())),
                       static_cast<int>(inDay / 3600),
                       static_cast<int>(inDay / 60 % 60),
                       static_cast<int>(inDay % 60)};
}

std::string LastUpdateText(double seconds, const DateTimeSeparators& separators) {
  const LocalDateTime when = DateTimeAfter1970(seconds);
  // The seconds are appended after the time with the same time separator and padded to two digits:
  // 5 becomes "05".
  return "Last Update: " + FormatDate(when, separators.date) + " " + FormatTime(when, separators.time) +
         separators.time + ZeroPadded(static_cast<std::uint64_t>(when.second), 2);
}

}  // namespace vela
