// A handheld's wall-clock times read in a zone, and the suspect-clock rule.
#include "studydb/handheld_time.h"

#include <cmath>

namespace ardeno::studydb {

namespace {

// 1 January 1970 as a desktop date-time.
constexpr double kUnixEpochDays = 25569.0;

}  // namespace

std::time_t InstantOfUtc(DesktopDateTime utc) {
  return static_cast<std::time_t>(std::llround((utc - kUnixEpochDays) * 86400.0));
}

DesktopDateTime UtcOfInstant(std::time_t instant) {
  return kUnixEpochDays + static_cast<double>(instant) / 86400.0;
}

HandheldInstant ReadInZone(const std::string& zone, DesktopDateTime handheldLocal) {
  HandheldInstant read;
  if (!platform::IsKnownZone(zone)) return read;
  read.zoneKnown = true;
  const platform::ZonedLocalTime resolved =
      platform::ResolveLocalTime(zone, ToCalendar(handheldLocal));
  read.kind = resolved.kind;
  if (resolved.kind != platform::ZonedLocalTime::Kind::Unique) return read;
  read.offsetMinutes = resolved.offsetMinutes;
  read.utc = InstantOfUtc(handheldLocal) - static_cast<std::time_t>(resolved.offsetMinutes) * 60;
  return read;
}

std::optional<std::time_t> InstantOf(const std::string& zone, DesktopDateTime local,
                                     std::optional<int> fallbackOffsetMinutes) {
  if (const HandheldInstant read = ReadInZone(zone, local); read.utc) return read.utc;
  if (!fallbackOffsetMinutes) return std::nullopt;
  return InstantOfUtc(local) - static_cast<std::time_t>(*fallbackOffsetMinutes) * 60;
}

bool ClockSuspect(std::time_t session, std::time_t syncStart,
                  std::optional<std::time_t> protocolLoaded) {
  if (session > syncStart + kClockAheadTolerance) return true;
  return protocolLoaded && session < *protocolLoaded - kLongBeforeProtocol;
}

}  // namespace ardeno::studydb
