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
  // Without an instant of its own the time is read with the desktop's offset,
  // as the HotSync history records it for the export to read it alike.
  const std::optional<std::time_t> session = studydb::InstantOf(
      zone_, handheldLocal, static_cast<int>(std::llround(-zoneBias_)));
  return studydb::ClockSuspect(*session, syncStart_, protocolLoaded_);
}

}  // namespace ardeno
