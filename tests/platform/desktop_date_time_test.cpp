// Desktop date-times against calendar fields and the study database's text.
#include "platform/desktop_date_time.h"

#include <gtest/gtest.h>

#include "tests/support/time_fixtures.h"

namespace ardeno {
namespace {

// The value counts days from 1899-12-30, with the time of day as the fraction: 1900-01-01 is day
// 2, and the 1460 days of 1900 to 1903 make 1904-01-01 day 1462.
TEST(DesktopDateTime, KnownDaysMatchTheirCalendarDates) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "1899-12-30 00:00:00"},
      {1462.0, "1904-01-01 00:00:00"},
      {1.5, "1899-12-31 12:00:00"},
      {-1.0, "1899-12-29 00:00:00"},
      {38051.0 + (19 * 3600 + 8 * 60 + 9) / 86400.0, "2004-03-05 19:08:09"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToDatabaseText(c.value), c.text) << c.value;
  }
}

// 86399.6 seconds round up to 86400, so the carry must reach the date as well.
TEST(DesktopDateTime, SecondFractionsRoundToTheNearestSecond) {
  const double almost_midnight = 1.0 - 0.4 / 86400.0;
  EXPECT_EQ(ToDatabaseText(almost_midnight), "1899-12-31 00:00:00");
}

TEST(DesktopDateTime, LocalTimeFollowsTheZone) {
  const testing::ScopedTimeZone newYork("America/New_York");
  // 2004-01-15 15:00:00 UTC is 10:00 in New York.
  EXPECT_EQ(ToDatabaseText(FromLocalTime(1074178800)), "2004-01-15 10:00:00");
  // The 300 minutes undo New York's five winter hours behind UTC.
  EXPECT_EQ(ToDatabaseText(AddMinutes(FromLocalTime(1074178800), 300)), "2004-01-15 15:00:00");
}

}  // namespace
}  // namespace ardeno
