/*
 * Checks that LastUpdateText formats seconds counted from the start of 1970 as "Last Update: "
 * plus day, month and two-digit year, then hours, minutes and seconds, using '/' and ':' when no
 * separators are given.
 */
#include "sessions/last_update_text.h"

#include <gtest/gtest.h>

namespace vela {
namespace {

TEST(LastUpdateText, CountsSecondsFrom1970WithTheUsersSeparators) {
  // A fraction of a second is dropped: 1700000000.75 still shows 22:13:20. 4294967295 lands in
  // 2106 and shows year 06.
  const struct {
    double seconds;
    DateTimeSeparators separators;
    const char* text;
  } cases[] = {
      {0, {}, "Last Update: 01/01/70 00:00:00"},
      {1186743942, {}, "Last Update: 10/08/07 11:05:42"},  // a reset scanner's time stamp
      {1700000000, {}, "Last Update: 14/11/23 22:13:20"},
      {951868799, {}, "Last Update: 29/02/00 23:59:59"},
      {4294967295, {}, "Last Update: 07/02/06 06:28:15"},  // the largest time stamp a scanner holds
      {1700000000.75, {}, "Last Update: 14/11/23 22:13:20"},
      {1700000000, {".", "."}, "Last Update: 14.11.23 22.13.20"},
  };
  for (const auto& c : cases) EXPECT_EQ(LastUpdateText(c.seconds, c.separators), c.text) << c.seconds;
}

}  // namespace
}  // namespace vela
