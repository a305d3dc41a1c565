// Time zones by their IANA names ("Europe/Berlin"), from the system's time-zone
// database: which zone the desktop's clock shows, the offset a zone's rules
// give at an instant, and what instant a zone's wall-clock time names.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "platform/desktop_date_time.h"

namespace ardeno::platform {

// The zone the desktop's clock shows: the one TZ names, else the system's; the
// empty text when TZ is a rule rather than a zone's name.
std::string DesktopZoneName();

bool IsKnownZone(const std::string& name);

// Minutes east of UTC that the zone's rules give at the instant. Throws
// ardeno::Error for an unknown zone.
int UtcOffsetMinutesAt(const std::string& zone, std::time_t instant);

// What a wall-clock time of a zone names. The hour skipped when the clocks go
// forward names no instant; the hour repeated when they go back names two.
struct ZonedLocalTime {
  enum class Kind { Unique, Skipped, Repeated };
  Kind kind = Kind::Unique;
  int offsetMinutes = 0;                    // Unique: the offset in force
  std::optional<int> earlierOffsetMinutes;  // Skipped, Repeated: the offset before the change
  std::optional<int> laterOffsetMinutes;    // Skipped, Repeated: the offset after it
};

// Throws ardeno::Error for an unknown zone.
ZonedLocalTime ResolveLocalTime(const std::string& zone, const CalendarTime& local);

// "+02:00", "-04:00", "+05:30": an offset as ISO 8601 writes it.
std::string OffsetText(int offsetMinutes);

}  // namespace ardeno::platform
