/*
 * Checks the start-up defaults: an empty owner name and post code are filled, and in these cases a
 * zero country becomes 1, while every other value is kept as read, even blank or damaged. A
 * missing registration file reads as the empty record and then gets the same defaults.
 */
#include "registration/registration_defaults.h"

#include <gtest/gtest.h>

#include "platform/file_app_folder.h"
#include "registration/registration_file.h"
#include "registration_record_printer.h"
#include "support/temp_folder.h"

namespace vela {
namespace {

TEST(RegistrationDefaults, StartUpFillsOnlyWhatIsEmpty) {
  const struct {
    const char* name;
    RegistrationRecord read;
    RegistrationRecord afterStartUp;
  } cases[] = {
      {"nothing read", {}, {"Not Registered", "", "", "", "", 1, "AA0 0AA", ""}},
      {"a postcode but no name", {"", "", "", "", "", 0, "D02", ""}, {"Not Registered", "", "", "", "", 1, "D02", ""}},
      {"a name but no postcode", {"Ann", "", "", "", "", 64, "", ""}, {"Ann", "", "", "", "", 64, "AA0 0AA", ""}},
      {"a name of spaces is kept", {" ", "", "", "", "", 3, "X", ""}, {" ", "", "", "", "", 3, "X", ""}},
      {"a damaged country is kept",
       {"Ann", "a", "e", "c", "w", -7, "X", "9"},
       {"Ann", "a", "e", "c", "w", -7, "X", "9"}},
  };
  for (const auto& c : cases) {
    RegistrationRecord record = c.read;
    // Each case copies the read record and defaults it in place. Only an empty name counts as
    // missing: a name of one space is kept, and so is a negative country.
    ApplyStartupDefaults(record);
    EXPECT_EQ(record, c.afterStartUp) << c.name;
  }
}

TEST(RegistrationDefaults, NoRegistrationFileGivesTheDefaultOwner) {
  test::TempFolder dir;
  FileAppFolder folder(dir.path());
  RegistrationRecord record = ReadRegistrationFile(folder);
  ApplyStartupDefaults(record);
  EXPECT_EQ(record.OwnerName, "Not Registered");
  EXPECT_EQ(record.PostCode, "AA0 0AA");
  EXPECT_EQ(record.CountryNumber, 1);
}

}  // namespace
}  // namespace vela
