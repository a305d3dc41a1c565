// Writing the HotSync history.
#include "studydb/sync_history.h"

#include <exception>

#include "studydb/added_tables_schema.h"
#include "studydb/audit_trail.h"
#include "studydb/own_transaction.h"

namespace ardeno::studydb {

// Keeps a tbl_SyncHistory row for a HotSync in two steps: RecordSyncStart inserts it and returns
// its key, and RecordSyncEnd fills in the row with that key. The caller must carry the key from
// one to the other. An empty zone or detail and an absent protocol version are stored as Null.
std::int64_t RecordSyncStart(Connection& connection, const SyncStart& start) {
  std::int64_t historyId = 0;
  EnsureAddedTables(connection);
  InOwnTransaction(connection, [&] {
    // Seven columns but six values: AuditHead comes from a query inside the INSERT, so it is read
    // in the same transaction.
    connection.Execute(
        "INSERT INTO tbl_SyncHistory (ParticipantCode, StartTime, HostName, ConduitVersion, "
        "DesktopTimeZone, DesktopUtcOffset, AuditHead) VALUES (?, ?, ?, ?, ?, ?, "
        + std::string(kAuditHeadQuery) + ")",
        {start.participantCode, start.startTime, start.hostName, start.conduitVersion,
         start.desktopZone.empty() ? Value() : Value(start.desktopZone),
         start.desktopUtcOffsetMinutes});
    // Read before any other insert on this connection can replace it.
    historyId = connection.handle()->LastInsertedKey();
  });
  return historyId;
}

void RecordSyncEnd(Connection& connection, std::int64_t historyId, const SyncEnd& end) {
  InOwnTransaction(connection, [&] {
    connection.Execute(
        "UPDATE tbl_SyncHistory SET EndTime = ?, Outcome = ?, Detail = ?, RecordsStored = ?, "
        "RecordsAlreadyStored = ?, RecordsLeft = ?, ProtocolLoaded = ?, ProtocolVersion = ?, "
        "ClockSuspectSessions = ? WHERE HistoryId = ?",
        {end.endTime, end.outcome, end.detail.empty() ? Value() : Value(end.detail),
         end.recordsStored, end.recordsAlreadyStored, end.recordsLeft, end.protocolLoaded,
         end.protocolVersion ? Value(*end.protocolVersion) : Value(), end.clockSuspectSessions,
         historyId});
  });
}

}  // namespace ardeno::studydb
