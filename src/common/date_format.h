#pragma once

#include <string>

namespace vela {

// A calendar date and time of day on the user's clock.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
};

// "dd/mm/yy": day, month and the year's last two digits, two digits each,
// joined by `separator`.
std::string FormatDate(const LocalDateTime& when, const std::string& separator);

// "hh:mm": 24-hour hours and minutes, two digits each, joined by `separator`.
std::string FormatTime(const LocalDateTime& when, const std::string& separator);

}  // namespace vela
