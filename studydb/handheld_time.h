// What a handheld's time means. The handheld stores its own wall-clock time,
// with no zone; read in its participant's zone it names an instant, or none
// (the hour skipped when the clocks go forward) or two (the hour repeated when
// they go back), which are flagged and never shifted. A session whose time its
// handheld's clock cannot have given is suspect; its time is never corrected.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "platform/desktop_date_time.h"
#include "platform/time_zones.h"

namespace ardeno::studydb {

// A UTC desktop date-time as an instant, and back.
std::time_t InstantOfUtc(DesktopDateTime utc);
DesktopDateTime UtcOfInstant(std::time_t instant);

struct HandheldInstant {
  platform::ZonedLocalTime::Kind kind = platform::ZonedLocalTime::Kind::Unique;
  bool zoneKnown = false;
  std::optional<int> offsetMinutes;  // a unique time in a known zone
  std::optional<std::time_t> utc;    // likewise
};

// The handheld's wall-clock time read in the zone (an IANA name; empty or
// unknown: no instant).
HandheldInstant ReadInZone(const std::string& zone, DesktopDateTime handheldLocal);

// The instant of a wall-clock time of the zone; where the zone names none
// (unknown, a skipped or repeated hour) the time is read with the fallback
// offset, when there is one: near enough for the suspect-clock rule and for a
// desktop's own clock, whose offset at the HotSync settles the repeated hour.
std::optional<std::time_t> InstantOf(const std::string& zone, DesktopDateTime local,
                                     std::optional<int> fallbackOffsetMinutes);

// A session counts as suspect this long after the HotSync that uploaded it began...
inline constexpr std::time_t kClockAheadTolerance = 10 * 60;
// ...or this long before the protocol it was answered under reached the handheld.
inline constexpr std::time_t kLongBeforeProtocol = 31 * 24 * 3600;

// True when the session's instant lies after the upload's HotSync began (by
// more than the tolerance) or long before its protocol was loaded.
bool ClockSuspect(std::time_t session, std::time_t syncStart,
                  std::optional<std::time_t> protocolLoaded);

}  // namespace ardeno::studydb
