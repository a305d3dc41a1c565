// Writing the HotSync history.
#include "studydb/sync_history.h"

#include <exception>

#include "studydb/added_tables_schema.h"
#include "studydb/database_handle.h"

namespace ardeno::studydb {

namespace {

// Runs the writes as one transaction and rolls it back when one fails.
template <typename Writes>
void InOwnTransaction(Connection& connection, Writes writes) {
  connection.BeginTrans();
  try {
    writes();
    connection.CommitTrans();
  } catch (...) {
    if (connection.handle()->InTransaction()) connection.RollbackTrans();
    throw;
  }
}

}  // namespace

std::int64_t RecordSyncStart(Connection& connection, const SyncStart& start) {
  std::int64_t historyId = 0;
  InOwnTransaction(connection, [&] {
    connection.Execute(std::string(SyncHistorySql(connection.handle()->engine())));
    connection.Execute(
        "INSERT INTO tbl_SyncHistory (ParticipantCode, StartTime, HostName, ConduitVersion) "
        "VALUES (?, ?, ?, ?)",
        {start.participantCode, start.startTime, start.hostName, start.conduitVersion});
    historyId = connection.handle()->LastInsertedKey();
  });
  return historyId;
}

void RecordSyncEnd(Connection& connection, std::int64_t historyId, const SyncEnd& end) {
  InOwnTransaction(connection, [&] {
    connection.Execute(
        "UPDATE tbl_SyncHistory SET EndTime = ?, Outcome = ?, Detail = ?, RecordsStored = ?, "
        "RecordsAlreadyStored = ?, RecordsLeft = ?, ProtocolLoaded = ? WHERE HistoryId = ?",
        {end.endTime, end.outcome, end.detail.empty() ? Value() : Value(end.detail),
         end.recordsStored, end.recordsAlreadyStored, end.recordsLeft,
         end.protocolLoaded, historyId});
  });
}

}  // namespace ardeno::studydb
