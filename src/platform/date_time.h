#pragma once

#include <string>

#include "common/date_format.h"

namespace vela {

// The separators the user's locale puts between the parts of a short date
// and of a time of day.
struct DateTimeSeparators {
  std::string date = "/";
  std::string time = ":";
};

// The computer's current local date and time and how the user writes them.
class DateTimeSource {
 public:
  virtual ~DateTimeSource() = default;

  virtual LocalDateTime now() = 0;
  virtual DateTimeSeparators separators() = 0;
};

}  // namespace vela
