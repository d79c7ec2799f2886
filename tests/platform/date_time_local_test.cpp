#include "platform/date_time_local.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vela {
namespace {

TEST(SeparatorsOfFormats, AreTheTextBetweenTheFirstTwoFields) {
  struct Case {
    const char* dateFormat;
    const char* timeFormat;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {"%m/%d/%y", "%r", "/", ":"},              // C locale; a lone composite time field keeps ":"
      {"%d/%m/%y", "%T", "/", ":"},              // en_GB
      {"%d.%m.%Y", "%H:%M:%S", ".", ":"},        // de_DE
      {"%Y-%m-%d", "%H.%M.%S", "-", "."},        // sv_SE, fi_FI time
      {"%F", "%R", "-", ":"},                    // composite fields
      {"%D", "%T", "/", ":"},                    //
      {"%Y. %m. %d.", "%H:%M:%S", ". ", ":"},    // hu_HU
      {"%Ey%m%d", "%OH%OM", "/", ":"},           // no separator: the default
      {"%Y\xEB\x85\x84 %m", "%H:%M", "/", ":"},  // not plain ASCII: the default
      {"", "", "/", ":"},
      {"%d", "%H", "/", ":"},
  };
  for (const Case& c : cases) {
    const DateTimeSeparators found = SeparatorsOfFormats(c.dateFormat, c.timeFormat);
    EXPECT_EQ(found.date, c.date) << c.dateFormat;
    EXPECT_EQ(found.time, c.time) << c.timeFormat;
  }
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
    ::tzset();
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
    ::tzset();
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LocalDateTimeSource, ReadsTheClockInTheLocalZoneAndTheUsersLocale) {
  ScopedEnvironment zone("TZ", "XYZ-5");  // five hours east of UTC
  ScopedEnvironment locale("LC_ALL", "C");
  LocalDateTimeSource source;
  LocalDateTime now;
  std::tm expected{};
  do {  // retried if the minute changes in between
    const std::time_t utc = std::time(nullptr) + 5 * 3600;
    gmtime_r(&utc, &expected);
    now = source.now();
  } while (now.minute != expected.tm_min);
  EXPECT_EQ(now.year, expected.tm_year + 1900);
  EXPECT_EQ(now.month, expected.tm_mon + 1);
  EXPECT_EQ(now.day, expected.tm_mday);
  EXPECT_EQ(now.hour, expected.tm_hour);
  EXPECT_EQ(source.separators().date, "/");
  EXPECT_EQ(source.separators().time, ":");
}

}  // namespace
}  // namespace vela
