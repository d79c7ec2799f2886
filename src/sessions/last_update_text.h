#pragma once

#include <string>

#include "platform/date_time.h"

namespace vela {

// The date and time `seconds` after 01/01/1970 00:00:00 (no time zone is
// applied), before 1970 and after 9999 held at those years' bounds.
LocalDateTime DateTimeAfter1970(double seconds);

// "Last Update: " and that moment as "dd/mm/yy hh:mm:ss", written with the
// user's separators.
std::string LastUpdateText(double seconds, const DateTimeSeparators& separators);

}  // namespace vela
