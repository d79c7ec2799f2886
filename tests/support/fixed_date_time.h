#pragma once

#include "platform/date_time.h"

namespace vela::test {

// A clock on the wall that always shows the same moment, in a chosen format.
class FixedDateTime : public DateTimeSource {
 public:
  LocalDateTime now() override { return when; }
  DateTimeSeparators separators() override { return userSeparators; }

  LocalDateTime when{2026, 12, 6, 22, 45, 31};
  DateTimeSeparators userSeparators;
};

}  // namespace vela::test
