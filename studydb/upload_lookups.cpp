// The upload's lookups by sync id.
#include "studydb/upload_lookups.h"

#include "studydb/sql_routines.h"

namespace ardeno::studydb {

std::string ProtocolIdBySyncId(Connection& connection, const std::string& syncId) {
  return GetSqlResult(connection, "SELECT ProtocolId FROM tbl_Protocol WHERE SyncId = ?",
                      {syncId});
}

std::string ProtocolIdOfParticipant(Connection& connection, const std::string& participantCode) {
  return GetSqlResult(connection,
                      "SELECT ProtocolId FROM tbl_Participant WHERE ParticipantCode = ? AND "
                      "Active = 1",
                      {participantCode});
}

std::string QuestionnaireNameBySyncId(Connection& connection, const std::string& syncId) {
  return GetSqlResult(connection, "SELECT Name FROM tbl_Questionnaire WHERE SyncId = ?", {syncId});
}

std::string QuestionnaireIdBySyncId(Connection& connection, const std::string& syncId) {
  return GetSqlResult(connection, "SELECT QuestionnaireId FROM tbl_Questionnaire WHERE SyncId = ?",
                      {syncId});
}

}  // namespace ardeno::studydb
