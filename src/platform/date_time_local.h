#pragma once

#include <string_view>

#include "platform/date_time.h"

namespace vela {

// The system clock in the local time zone, and the separators of the user's
// time locale (LC_TIME, LC_ALL or LANG).
class LocalDateTimeSource : public DateTimeSource {
 public:
  LocalDateTime now() override;
  DateTimeSeparators separators() override;
};

// The separators of a locale's strftime formats for dates and times (such as
// "%d.%m.%Y" and "%H:%M:%S"): the text between the first two fields. A
// format without one, or with anything but printable ASCII there, keeps the
// default.
DateTimeSeparators SeparatorsOfFormats(std::string_view dateFormat, std::string_view timeFormat);

}  // namespace vela
