// A participant's time zone: the one the study team set (tbl_ParticipantZone),
// else the desktop's zone of the participant's latest HotSync that recorded
// one. And when a participant's protocol last reached their handheld.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "studydb/connection.h"

namespace ardeno::studydb {

// The zone the team set, if any.
std::optional<std::string> SetZoneOf(Connection& connection, const std::string& participantCode);

// The set zone, else the zone of the participant's HotSyncs; empty when neither is known.
std::string ZoneOf(Connection& connection, const std::string& participantCode);

// Sets the zone, replacing an earlier one, in a transaction of its own. Throws
// ardeno::Error for a name the time-zone database does not know.
void SetParticipantZone(Connection& connection, const std::string& participantCode,
                        const std::string& zone);
// Removes the set zone; false when none was set.
bool ClearParticipantZone(Connection& connection, const std::string& participantCode);

// The start of the participant's latest HotSync that loaded a protocol.
std::optional<std::time_t> LastProtocolLoad(Connection& connection,
                                            const std::string& participantCode);

}  // namespace ardeno::studydb
