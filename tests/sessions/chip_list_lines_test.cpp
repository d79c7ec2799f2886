/*
 * Checks that DownloadTimeText writes zero-padded day, month and two-digit year joined by the date
 * separator, then hours and minutes joined by the time separator, dropping seconds.
 */
#include "sessions/chip_list_lines.h"

#include <gtest/gtest.h>

namespace vela {
namespace {

TEST(DownloadTimeText, IsTheShortDateAndTimeInTheUsersFormat) {
  struct Case {
    LocalDateTime when;
    DateTimeSeparators separators;
    std::string text;
  };
  // The year 2000 gives "00", and a two-character separator such as ". " is used as given.
  const Case cases[] = {
      {{2026, 12, 6, 22, 45, 31}, {"/", ":"}, "06/12/26 22:45"},
      {{2009, 1, 2, 7, 5, 0}, {".", ":"}, "02.01.09 07:05"},
      {{2000, 10, 31, 0, 0, 59}, {"-", "."}, "31-10-00 00.00"},
      {{1999, 3, 4, 13, 9, 0}, {". ", ":"}, "04. 03. 99 13:09"},
  };
  for (const Case& c : cases) EXPECT_EQ(DownloadTimeText(c.when, c.separators), c.text);
}

}  // namespace
}  // namespace vela
