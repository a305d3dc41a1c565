// The rows the imports add to the study database.
#include "upload/study_rows.h"

#include "studydb/sql_routines.h"

namespace ardeno {

// Adds sessions and results to the study database through recordsets. The caller opens a
// connection, opens the empty set for a table on it, and passes that set to the matching Add
// function, which fills a new row and ends it with Update. The same set can serve many rows.
void OpenPrivateConnection(studydb::Connection& connection, bool& debugMode) {
  connection.Open(studydb::GetConnectionString(debugMode));
}

void OpenEmptySessionSet(studydb::Recordset& set, studydb::Connection& connection) {
  // The condition selects no stored row, so the set is there just to take new ones.
  set.Open(connection, "SELECT * FROM tbl_DeviceSession WHERE SessionID = 0");
}

void OpenEmptyResultSet(studydb::Recordset& set, studydb::Connection& connection) {
  set.Open(connection, "SELECT * FROM tbl_Result WHERE ResultId = 0");
}

std::int64_t AddDeviceSession(studydb::Recordset& sessions, const DeviceSessionRow& row) {
  sessions.AddNew();
  sessions.SetField("ProtocolId", row.protocolId);
  sessions.SetField("UniqueName", row.uniqueName);
  sessions.SetField("BeginTime", row.beginTime);
  sessions.SetField("EndTime", row.endTime);
  sessions.SetField("ParticipantCode", row.participantCode);
  sessions.SetField("SourceQuestionnaire", row.sourceQuestionnaire);
  sessions.SetField("SourceAccount", row.sourceAccount);
  sessions.SetField("LastServerUpdateTime", row.lastServerUpdateTime);
  // Set here because the row struct has no such field: a caller cannot store a session without it.
  sessions.SetField("Dirty", 1);
  sessions.Update();
  // Read after Update, since the database assigns the id when the row is stored; the set must
  // still stand on that row.
  return sessions.Field("SessionID").AsInteger();
}

void AddResult(studydb::Recordset& results, const ResultRow& row) {
  results.AddNew();
  results.SetField("SessionID", row.sessionId);
  results.SetField("ResultTime", row.resultTime);
  results.SetField("Item", row.item);
  results.SetField("result", row.result);
  results.SetField("LastServerUpdateTime", row.lastServerUpdateTime);
  results.SetField("Dirty", 1);
  results.Update();
}

}  // namespace ardeno
