/*
 * Writes the day, month, year, hour and minute of a LocalDateTime as two-digit fields joined by a
 * separator the caller chooses.
 */
#include "common/date_format.h"

#include "common/chip_number.h"

namespace vela {
namespace {

std::string TwoDigits(int value) { return ZeroPadded(static_cast<std::uint64_t>(value), 2); }

}  // namespace

std::string FormatDate(const LocalDateTime& when, const std::string& separator) {
  // Only the last two digits of the year remain: a year ending in 07 gives "07".
  return TwoDigits(when.day) + separator + TwoDigits(when.month) + separator + TwoDigits(when.year % 100);
}

std::string FormatTime(const LocalDateTime& when, const std::string& separator) {
  return TwoDigits(when.hour) + separator + TwoDigits(when.minute);
}

}  // namespace vela
