// Handheld time stamps, XML date-times and the zone bias as the desktop sees them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "handheld/iso_date_time.h"
#include "handheld/solvane_util.h"
#include "handheld/zone_bias.h"
#include "platform/environment.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/time_fixtures.h"

namespace ardeno {
namespace {

using testing::FixedClock;
using testing::ScopedTimeZone;

// Expected values are built from calendar parts, so the tests need no day numbers written out. The
// time defaults to midnight.
DesktopDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return FromCalendar({year, month, day, hour, minute, second});
}

// Seconds count from the start of 1904. 4294967295 seconds are 49710 days and 23295 seconds, which
// gives 6:28:15 on 6 February 2040. The text -1 gives the same moment, and blanks around the
// number do not matter.
TEST(PalmTimeTest, PalmTimesBecomeLocalDateTimes) {
  struct Case {
    std::string seconds;
    DesktopDateTime expected;
  };
  const std::vector<Case> cases = {
      {"0", At(1904, 1, 1)},
      {"-1", At(2040, 2, 6, 6, 28, 15)},  // the signed field's view of 4294967295
      {"4294967295", At(2040, 2, 6, 6, 28, 15)},
      {"86400", At(1904, 1, 2)},
      {" 5", At(1904, 1, 1, 0, 0, 5)},
      {"5 ", At(1904, 1, 1, 0, 0, 5)},
  };
  CSolvaneUtil util;
  for (const Case& c : cases) {
    // The unit is a day, so 1e-9 allows less than a thousandth of a second of rounding.
    EXPECT_NEAR(util.PalmTimeToVBDate(c.seconds), c.expected, 1e-9) << "'" << c.seconds << "'";
  }
  EXPECT_EQ(util.PalmTimeToVBDate(" 5"), util.PalmTimeToVBDate("5"));
}

TEST(PalmTimeTest, StepsOfTheConversion) {
  // Negative values are raised by 4294967296, which turns a signed 32-bit reading back into the
  // unsigned count; values from 0 up pass unchanged.
  EXPECT_EQ(CSolvaneUtil::TCPalmTimeToDbl(-1), 4294967295.0);
  EXPECT_EQ(CSolvaneUtil::TCPalmTimeToDbl(-2147483648.0), 2147483648.0);
  EXPECT_EQ(CSolvaneUtil::TCPalmTimeToDbl(7), 7);
  // A second is kept as the fraction it makes, not rounded away.
  EXPECT_EQ(CSolvaneUtil::DblPalmTimeToDate(1), 1462 + 1 / 86400.0);
  EXPECT_EQ(CSolvaneUtil::DblPalmTimeToDate(0.5), 1462 + 0.5 / 86400.0);
}

// Blank text, trailing letters and "nan" are type mismatches, while 1e300 is a number but beyond
// what a date can hold. Both kinds show one box and return 0 instead of throwing.
TEST(PalmTimeTest, TextThatIsNoTimeShowsABoxAndGivesTheZeroDateTime) {
  testing::RecordingDialogs recorder;
  platform::ScopedEnvironment environment{{&recorder, nullptr, nullptr, nullptr}};
  CSolvaneUtil util;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "Err in PalmTimeToVBDate Type mismatch"},
      {"  ", "Err in PalmTimeToVBDate Type mismatch"},
      {"12ab", "Err in PalmTimeToVBDate Type mismatch"},
      {"nan", "Err in PalmTimeToVBDate Type mismatch"},
      {"1e300", "Err in PalmTimeToVBDate Overflow"},
  };
  for (const auto& [text, message] : cases) {
    recorder.Clear();
    EXPECT_EQ(util.PalmTimeToVBDate(text), 0) << text;
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{message}) << text;
  }
}

// An offset is subtracted to reach UTC: 13:45:10+02:00 becomes 11:45:10, and 01:00+05 falls on the
// evening before. A text without an offset keeps its time as written.
TEST(PalmTimeTest, VBDateFromXmlReadsTheIsoFormsAuthorsWrite) {
  const std::vector<std::pair<std::string, DesktopDateTime>> cases = {
      {"2004-05-06T13:45:10", At(2004, 5, 6, 13, 45, 10)},
      {"2004-05-06t13:45:10", At(2004, 5, 6, 13, 45, 10)},
      {"2004-05-06 13:45:10", At(2004, 5, 6, 13, 45, 10)},
      {" 2004-05-06T13:45:10 ", At(2004, 5, 6, 13, 45, 10)},
      {"2004-05-06", At(2004, 5, 6)},
      {"2004-05-06T13:45", At(2004, 5, 6, 13, 45)},
      {"2004-05-06T13:45:10.5", At(2004, 5, 6, 13, 45, 10) + 0.5 / 86400},
      {"2004-05-06T13:45:10,250", At(2004, 5, 6, 13, 45, 10) + 0.25 / 86400},
      {"2004-05-06T13:45:10Z", At(2004, 5, 6, 13, 45, 10)},
      {"2004-05-06T13:45:10+02:00", At(2004, 5, 6, 11, 45, 10)},
      {"2004-05-06T13:45:10-0130", At(2004, 5, 6, 15, 15, 10)},
      {"2004-05-06T01:00:00+05", At(2004, 5, 5, 20)},
      {"2000-02-29T00:00:00", At(2000, 2, 29)},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_NEAR(CSolvaneUtil::VBDateFromXML(text), expected, 1e-9) << text;
    EXPECT_TRUE(DateTimeFromIsoText(text).has_value()) << text;
  }
}

// Each text breaks a rule of the format or the calendar; 1900, for instance, was no leap year.
// DateTimeFromIsoText reports this as an empty result, but VBDateFromXML gives 0, which a caller
// cannot tell from a real date-time of that value.
TEST(PalmTimeTest, TextsThatAreNoDateTimeReadAsNothing) {
  for (const std::string text :
       {"", "   ", "T13:00:00", "2004-05-06T", "2004-02-30T10:00:00", "1900-02-29",
        "2004-05-06T25:00:00", "2004-05-06T13:60", "2004-05-06T13:45:10T", "2004-5-6",
        "06.05.2004", "2004-05-06T13", "2004-05-06T13:45:10.", "2004-05-06T13:45:10+2",
        "2004-05-06T13:45:10+24:00", "2004-05-06  13:45:10", "2004-05-06Z", "20040506"}) {
    EXPECT_FALSE(DateTimeFromIsoText(text).has_value()) << text;
    EXPECT_EQ(CSolvaneUtil::VBDateFromXML(text), 0) << text;
  }
}

constexpr std::time_t kWinter = 1705320000;  // 2024-01-15 12:00:00 UTC
constexpr std::time_t kSummer = 1721044800;  // 2024-07-15 12:00:00 UTC

// The sign is that of UTC minus local time: Berlin is one hour ahead in winter, so its bias is
// -60, and New York is five hours behind, so it has 300.
TEST(ZoneBiasTest, MinutesToAddToLocalTimeForUtc) {
  struct Case {
    const char* zone;
    double winter;
    double summer;
  };
  // Tokyo keeps no daylight saving time and still has its real offset.
  const std::vector<Case> cases = {
      {"Europe/Berlin", -60, -120},
      {"America/New_York", 300, 240},
      {"Asia/Tokyo", -540, -540},
      {"UTC", 0, 0},
  };
  for (const Case& c : cases) {
    // Set anew for each case, since the bias depends on the zone of the process.
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(ZoneBiasAt(kWinter), c.winter) << c.zone;
    EXPECT_EQ(ZoneBiasAt(kSummer), c.summer) << c.zone;
  }
}

// The zone stays the same for both moments, so the change from -60 to -120 can come from the
// injected clock alone.
TEST(ZoneBiasTest, GetZoneBiasTakesNowFromTheClock) {
  ScopedTimeZone zone("Europe/Berlin");
  for (const auto& [now, bias] : {std::pair{kWinter, -60.0}, std::pair{kSummer, -120.0}}) {
    FixedClock clock(now);
    platform::ScopedEnvironment environment{{nullptr, nullptr, &clock, nullptr}};
    EXPECT_EQ(GetZoneBias(), bias);
  }
}

}  // namespace
}  // namespace ardeno
