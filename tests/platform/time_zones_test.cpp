// Time zones: offsets by the zones' rules, the hour skipped and the hour
// repeated around daylight saving, and the desktop's zone from TZ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/time_zones.h"

namespace ardeno::platform {
namespace {

using Kind = ZonedLocalTime::Kind;

// 2025-03-27 08:08:54 UTC and 2025-03-31 10:07:44 UTC, either side of Europe's change.
constexpr std::time_t kBeforeChange = 1743062934;
// Europe's clocks moved at 01:00 UTC on 30 March 2025, so Berlin is 60 minutes ahead of UTC at the
// first constant and 120 at this one. New York had already changed on 9 March, which is why it
// stands at -240 at the earlier instant.
constexpr std::time_t kAfterChange = 1743415664;

TEST(TimeZonesTest, OffsetsComeFromTheZonesRules) {
  struct Case {
    const char* zone;
    std::time_t instant;
    int minutes;
  };
  const Case cases[] = {
      {"Europe/Berlin", kBeforeChange, 60},     {"Europe/Berlin", kAfterChange, 120},
      {"America/New_York", kBeforeChange, -240}, {"Asia/Kolkata", kBeforeChange, 330},
      {"Asia/Kolkata", kAfterChange, 330},       {"UTC", kAfterChange, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    EXPECT_EQ(UtcOffsetMinutesAt(c.zone, c.instant), c.minutes);
  }
}

TEST(TimeZonesTest, AWallClockTimeNamesOneInstantNoneOrTwo) {
  struct Case {
    const char* zone;
    CalendarTime local;
    Kind kind;
    int offset;
    std::optional<int> earlier, later;
  };
  // In the skipped and repeated cases the chosen offset is the one in force before the change.
  // Berlin's 02:30 on 30 March falls in the gap from 02:00 to 03:00 and takes 60. On 26 October
  // 02:30 comes first at 120 and again at 60, and 120 is taken.
  const Case cases[] = {
      {"Europe/Berlin", {2025, 3, 27, 9, 8, 54}, Kind::Unique, 60, {}, {}},
      {"Europe/Berlin", {2025, 3, 31, 12, 7, 44}, Kind::Unique, 120, {}, {}},
      {"Europe/Berlin", {2025, 3, 30, 2, 30, 0}, Kind::Skipped, 60, 60, 120},
      {"Europe/Berlin", {2025, 3, 30, 3, 0, 0}, Kind::Unique, 120, {}, {}},
      {"Europe/Berlin", {2025, 10, 26, 2, 30, 0}, Kind::Repeated, 120, 120, 60},
      {"America/New_York", {2025, 3, 9, 2, 15, 0}, Kind::Skipped, -300, -300, -240},
      {"America/New_York", {2025, 11, 2, 1, 30, 0}, Kind::Repeated, -240, -240, -300},
      {"Asia/Kolkata", {2025, 3, 30, 2, 30, 0}, Kind::Unique, 330, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.local.month) + "/" +
                 std::to_string(c.local.day) + " " + std::to_string(c.local.hour));
    const ZonedLocalTime resolved = ResolveLocalTime(c.zone, c.local);
    EXPECT_EQ(resolved.kind, c.kind);
    EXPECT_EQ(resolved.offsetMinutes, c.offset);
    // For a unique time the expected optionals are empty, so a resolver that filled in either
    // offset there would fail.
    EXPECT_EQ(resolved.earlierOffsetMinutes, c.earlier);
    EXPECT_EQ(resolved.laterOffsetMinutes, c.later);
  }
}

TEST(TimeZonesTest, AnUnknownZoneIsRefusedByName) {
  EXPECT_FALSE(IsKnownZone("Europe/Atlantis"));
  EXPECT_FALSE(IsKnownZone(""));
  EXPECT_TRUE(IsKnownZone("Asia/Kolkata"));
  try {
    UtcOffsetMinutesAt("Europe/Atlantis", kAfterChange);
    // Reached only if no exception came. The try block stands in for EXPECT_THROW because the
    // message is compared too.
    FAIL() << "an unknown zone gave an offset";
  } catch (const Error& refused) {
    EXPECT_EQ(refused.description(), "Unknown time zone \"Europe/Atlantis\"");
  }
  EXPECT_THROW(ResolveLocalTime("Mars/Olympus", {2025, 1, 1, 0, 0, 0}), Error);
}

TEST(TimeZonesTest, OffsetsAreWrittenAsIso8601Does) {
  EXPECT_EQ(OffsetText(120), "+02:00");
  EXPECT_EQ(OffsetText(0), "+00:00");
  EXPECT_EQ(OffsetText(-240), "-04:00");
  EXPECT_EQ(OffsetText(330), "+05:30");
  // 570 is 9 × 60 + 30, and the sign is written once, before the hours.
  EXPECT_EQ(OffsetText(-570), "-09:30");
}

TEST(TimeZonesTest, TheDesktopsZoneIsTheOneTzNames) {
  const char* saved = std::getenv("TZ");
  // The value is copied because the setenv calls below may invalidate the pointer that getenv
  // returned.
  const std::optional<std::string> before =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  struct Case {
    const char* tz;
    const char* zone;
  };
  // A leading colon is dropped from the name. The last value is a POSIX rule that names no zone,
  // so the answer is an empty name.
  const Case cases[] = {
      {"Europe/Berlin", "Europe/Berlin"},
      {":Asia/Kolkata", "Asia/Kolkata"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", ""},
  };
  for (const Case& c : cases) {
    ::setenv("TZ", c.tz, 1);
    EXPECT_EQ(DesktopZoneName(), c.zone) << c.tz;
  }
  // A mismatch in the loop does not end the test, so TZ is still put back for the tests that
  // follow. If it was unset before, it is unset again, not left empty.
  if (before) {
    ::setenv("TZ", before->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
}

}  // namespace
}  // namespace ardeno::platform
