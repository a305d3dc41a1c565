// Suspect handheld clocks.
#include "upload/handheld_clock.h"

#include <cmath>

#include "platform/environment.h"
#include "platform/time_zones.h"
#include "studydb/handheld_time.h"
#include "studydb/participant_zone.h"

namespace ardeno {

HandheldClock::HandheldClock(SessionState& state)
    : zone_(studydb::SetZoneOf(*state.connection, state.participantCode)
                .value_or(platform::DesktopZoneName())),
      zoneBias_(state.zoneBias),
      syncStart_(platform::clock().Now()),
      protocolLoaded_(studydb::LastProtocolLoad(*state.connection, state.participantCode)) {}

bool HandheldClock::Suspect(DesktopDateTime handheldLocal) const {
  const studydb::HandheldInstant read = studydb::ReadInZone(zone_, handheldLocal);
  // Without an instant of its own (no known zone, a skipped or repeated
  // hour) the time is read with the desktop's offset: near enough for a
  // rule that looks for minutes ahead and weeks behind.
  const std::time_t session =
      read.utc ? *read.utc
               : studydb::InstantOfUtc(handheldLocal) +
                     static_cast<std::time_t>(std::llround(zoneBias_ * 60.0));
  return studydb::ClockSuspect(session, syncStart_, protocolLoaded_);
}

}  // namespace ardeno
