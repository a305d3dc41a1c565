// Who the handheld's participant is in the study database: the participant
// row, its protocol and the account that owns the protocol; and the status a
// HotSync leaves on the participant's row. Every value is a bound parameter.
// Failed queries have been shown and logged by GetSqlResult / ExecuteSql; the
// lookups then give 0 or the empty text.
#pragma once

#include <cstdint>
#include <string>

#include "studydb/connection.h"

namespace ardeno::studydb {

// The status texts written to tbl_Participant.LastSyncStatus.
inline constexpr const char* kStatusPerformedSync = "Performed Sync";
inline constexpr const char* kStatusUploadedData = "Uploaded Data";
inline constexpr const char* kStatusNewProtocolAfterDeleting = "Downloaded New Protocol";
inline constexpr const char* kStatusNewProtocol = "Downloaded New Protocol.";

// The participant id of the active Palm row with this code; 0 when there is none.
std::int64_t GetUserId(Connection& connection, const std::string& lsUserName);

// The protocol id of the active row with this code as GetSqlResult gives it
// (leading blank included); the empty text when there is none.
std::string GetProtocolIdByUser(Connection& connection, const std::string& lsUserId);

// The name of the account that owns the protocol of the active row with this
// code, trimmed; the empty text when there is none.
std::string LookupAccountName(Connection& connection, const std::string& participantCode);

// The name of the protocol of the active row with this code, as the study
// database holds the text, so that a name such as "2024" or "007" names its
// document unchanged.
std::string LookupProtocolName(Connection& connection, const std::string& participantCode);

// Records a HotSync on the participant's row: LastSyncTime = now in UTC (local
// time plus the zone bias in whole minutes), LastSyncStatus = status, Dirty set.
void UpdateSyncStatus(Connection& connection, std::int64_t participantId,
                      const std::string& status, double zoneBiasMinutes);

}  // namespace ardeno::studydb
