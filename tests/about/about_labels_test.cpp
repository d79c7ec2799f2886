/*
 * Tests the About labels as pure functions. AboutLabelsFor takes the scanner identity, the owner's
 * name and a country number together with a built country table, and returns all six label texts.
 * DatabaseLabel maps the service time to online or offline.
 */
#include "about/about_labels.h"

#include <gtest/gtest.h>

namespace vela {
namespace {

// Returns a freshly filled copy of the country table, so the test reads the same table that the
// program builds.
CountryNameTable BuiltCountryNames() {
  CountryNameTable names;
  BuildCountryNames(names);
  return names;
}

TEST(AboutLabels, ShowTheScannerAsPrintedAndTheOwnersCountry) {
  struct Case {
    double serialNumber;
    std::string scannerVersion;
    std::int16_t country;
    std::string serialLabel;
    std::string versionLabel;
    std::string countryLabel;
  };
  // A serial of 0 or below reads "Not Connected", and an empty version reads the same, each on its
  // own. Country -3 falls back to United Kingdom. Numbers 68 and 255 give an empty name, while 256
  // and above give "Unknown".
  const Case cases[] = {
      {0, "", 0, "Scanner S/N: Not Connected", "Scanner Version: Not Connected",
       "Registration Country: United Kingdom"},
      {1, "H1", 1, "Scanner S/N: 060540", "Scanner Version: H1", "Registration Country: United Kingdom"},
      {16777215, "W2", 84, "Scanner S/N: 16837754", "Scanner Version: W2", "Registration Country: Ireland"},
      {939461, "H2", 3, "Scanner S/N: 1000000", "Scanner Version: H2", "Registration Country: Germany "},
      {-5, "H2", 37, "Scanner S/N: Not Connected", "Scanner Version: H2", "Registration Country: Chad    "},
      {12345, "", -3, "Scanner S/N: 072884", "Scanner Version: Not Connected", "Registration Country: United Kingdom"},
      // Numbers without a country, and beyond the table (a damaged file).
      {0, "", 68, "Scanner S/N: Not Connected", "Scanner Version: Not Connected", "Registration Country: "},
      {0, "", 255, "Scanner S/N: Not Connected", "Scanner Version: Not Connected", "Registration Country: "},
      {0, "", 256, "Scanner S/N: Not Connected", "Scanner Version: Not Connected", "Registration Country: Unknown"},
      {0, "", 32767, "Scanner S/N: Not Connected", "Scanner Version: Not Connected", "Registration Country: Unknown"},
  };
  const CountryNameTable names = BuiltCountryNames();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.serialNumber) + " " + c.scannerVersion + " " + std::to_string(c.country));
    // The owner's name is the same in every case, so only the scanner and the country vary.
    const AboutFacts facts{{c.serialNumber, c.scannerVersion}, "Ann Smith", c.country};
    EXPECT_EQ(AboutLabelsFor(facts, names),
              (AboutLabels{"About Vela Scanner", "Software Version: 1.2", c.serialLabel, c.versionLabel,
                           "Registered Name: Ann Smith", c.countryLabel}));
  }
}

// Any nonzero time counts as online, negative ones included. Only zero reads offline.
TEST(AboutLabels, DatabaseIsOnlineWhenTheServiceTimeIsNotZero) {
  EXPECT_EQ(DatabaseLabel(1700000000), "Chip Sentinel Database Online");
  EXPECT_EQ(DatabaseLabel(12), "Chip Sentinel Database Online");
  EXPECT_EQ(DatabaseLabel(-1), "Chip Sentinel Database Online");
  EXPECT_EQ(DatabaseLabel(0), "Chip Sentinel Database Offline");
}

}  // namespace
}  // namespace vela
