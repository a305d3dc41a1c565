// A participant's time zone and their protocol's last load.
#include "studydb/participant_zone.h"

#include "platform/error.h"
#include "platform/time_zones.h"
#include "studydb/added_tables_schema.h"
#include "studydb/date_text.h"
#include "studydb/own_transaction.h"
#include "studydb/handheld_time.h"
#include "studydb/recordset.h"

namespace ardeno::studydb {

namespace {

// Reads and writes the zone set for a participant, falling back on the zones recorded in the sync
// history, and finds the last sync that loaded a protocol. FirstText treats a missing row and a
// NULL alike, which is what lets ZoneOf move on to its fallback. The two writers call
// EnsureAddedTables before they touch tbl_ParticipantZone.
std::optional<std::string> FirstText(Connection& connection, const std::string& sql,
                                     const Parameters& values) {
  Recordset rows;
  rows.Open(connection, sql, values);
  if (rows.Eof() || rows.Field(0).IsNull()) return std::nullopt;
  return rows.Field(0).ToText();
}

}  // namespace

std::optional<std::string> SetZoneOf(Connection& connection, const std::string& participantCode) {
  return FirstText(connection,
                   "SELECT TimeZone FROM tbl_ParticipantZone WHERE ParticipantCode = ?",
                   {participantCode});
}

std::string ZoneOf(Connection& connection, const std::string& participantCode) {
  if (auto set = SetZoneOf(connection, participantCode)) return *set;
  // NULL zones are filtered out before the limit: with row 5 holding Europe/Berlin and row 6 NULL,
  // the answer is Europe/Berlin.
  return FirstText(connection,
                   "SELECT DesktopTimeZone FROM tbl_SyncHistory WHERE ParticipantCode = ? AND "
                   "DesktopTimeZone IS NOT NULL ORDER BY HistoryId DESC LIMIT 1",
                   {participantCode})
      .value_or("");
}

void SetParticipantZone(Connection& connection, const std::string& participantCode,
                        const std::string& zone) {
  // Checked before any write, so an unknown name leaves the earlier zone in place.
  if (!platform::IsKnownZone(zone)) {
    throw Error(kErrRunTime, "Unknown time zone \"" + zone +
                                 "\": give an IANA name such as Europe/Berlin or "
                                 "America/New_York");
  }
  EnsureAddedTables(connection);
  // Deleting first works whether or not a row exists; if the insert fails, the rollback brings the
  // old zone back.
  InOwnTransaction(connection, [&] {
    connection.Execute("DELETE FROM tbl_ParticipantZone WHERE ParticipantCode = ?",
                       {participantCode});
    connection.Execute("INSERT INTO tbl_ParticipantZone (ParticipantCode, TimeZone) VALUES (?, ?)",
                       {participantCode, zone});
  });
}

bool ClearParticipantZone(Connection& connection, const std::string& participantCode) {
  EnsureAddedTables(connection);
  // A row whose TimeZone is NULL counts as not set and stays.
  if (!SetZoneOf(connection, participantCode)) return false;
  connection.Execute("DELETE FROM tbl_ParticipantZone WHERE ParticipantCode = ?",
                     {participantCode});
  return true;
}

std::optional<std::time_t> LastProtocolLoad(Connection& connection,
                                            const std::string& participantCode) {
  Recordset rows;
  rows.Open(connection,
            "SELECT StartTime FROM tbl_SyncHistory WHERE ParticipantCode = ? AND "
            "ProtocolLoaded = ? ORDER BY HistoryId DESC LIMIT 1",
            {participantCode, true});
  if (rows.Eof()) return std::nullopt;
  // An unreadable StartTime gives nullopt; no older sync is tried.
  const std::optional<DesktopDateTime> start = StoredDateTime(rows.Field(0));
  if (!start) return std::nullopt;
  return InstantOfUtc(*start);
}

}  // namespace ardeno::studydb
