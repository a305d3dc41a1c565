// Time zones through the date library's view of the system's time-zone database.
#include "platform/time_zones.h"

#include <date/tz.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/error.h"

namespace ardeno::platform {

namespace {

namespace chr = std::chrono;

// Answers questions about zones and their offsets from the date library's database. Lookups by
// name go through FindZone, which turns an empty or unknown name into null; RequireZone makes that
// null an Error for callers that cannot go on without a zone. The library gives offsets in
// seconds, and they leave here as whole minutes, positive east of UTC, the form OffsetText writes
// out.
const date::time_zone* FindZone(const std::string& name) {
  if (name.empty()) return nullptr;
  try {
    return date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

const date::time_zone& RequireZone(const std::string& name) {
  const date::time_zone* zone = FindZone(name);
  if (!zone) throw Error(kErrRunTime, "Unknown time zone \"" + name + "\"");
  return *zone;
}

// The division drops odd seconds toward zero: an offset of 3208 seconds gives 53 minutes.
int Minutes(chr::seconds offset) { return static_cast<int>(offset.count() / 60); }

}  // namespace

std::string DesktopZoneName() {
  const char* tz = std::getenv("TZ");
  if (tz && *tz) {
    // The C library reads ":Europe/Berlin" as the zone of that name.
    const std::string name = tz[0] == ':' ? tz + 1 : tz;
    return FindZone(name) ? FindZone(name)->name() : "";
  }
  try {
    return date::current_zone()->name();
  } catch (const std::exception&) {
    // Without TZ and a zone of the system's, the C library keeps UTC.
    return "UTC";
  }
}

bool IsKnownZone(const std::string& name) { return FindZone(name) != nullptr; }

int UtcOffsetMinutesAt(const std::string& zone, std::time_t instant) {
  const date::sys_seconds when{chr::seconds{instant}};
  return Minutes(RequireZone(zone).get_info(when).offset);
}

ZonedLocalTime ResolveLocalTime(const std::string& zone, const CalendarTime& local) {
  const date::local_seconds wallClock =
      date::local_days{date::year{local.year} / local.month / local.day} +
      chr::hours{local.hour} + chr::minutes{local.minute} + chr::seconds{local.second};
  const date::local_info info = RequireZone(zone).get_info(wallClock);
  ZonedLocalTime resolved;
  // For a skipped or repeated time this is the offset before the change, since first holds the
  // period that ends there.
  resolved.offsetMinutes = Minutes(info.first.offset);
  if (info.result == date::local_info::unique) return resolved;
  // When Berlin's clocks jump from 02:00 to 03:00, 02:30 is Skipped with 60 and 120; when they go
  // back, it is Repeated with 120 and 60.
  resolved.kind = info.result == date::local_info::nonexistent ? ZonedLocalTime::Kind::Skipped
                                                               : ZonedLocalTime::Kind::Repeated;
  resolved.earlierOffsetMinutes = Minutes(info.first.offset);
  resolved.laterOffsetMinutes = Minutes(info.second.offset);
  return resolved;
}

std::string OffsetText(int offsetMinutes) {
  // The sign is split off first because -30 / 60 is 0 and would lose it: -30 gives "-00:30" and
  // -210 gives "-03:30".
  const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+',
                magnitude / 60, magnitude % 60);
  return text;
}

}  // namespace ardeno::platform
