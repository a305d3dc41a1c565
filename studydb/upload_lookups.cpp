// The upload's lookups by sync id.
#include "studydb/upload_lookups.h"

#include "studydb/sql_routines.h"

namespace ardeno::studydb {

// Finds protocols and questionnaires by sync id, and a participant's protocol by participant code.
// Each call runs its query anew and hands the result back unchanged, so the caller deals with a
// lookup that finds nothing.
FirstValue ProtocolIdBySyncId(Connection& connection, const std::string& syncId) {
  return QueryFirstValue(connection, "SELECT ProtocolId FROM tbl_Protocol WHERE SyncId = ?",
                         {syncId});
}

FirstValue ProtocolIdOfParticipant(Connection& connection, const std::string& participantCode) {
  // An inactive participant gives no row, just like an unknown code.
  return QueryFirstValue(connection,
                         "SELECT ProtocolId FROM tbl_Participant WHERE ParticipantCode = ? AND "
                         "Active = 1",
                         {participantCode});
}

FirstValue QuestionnaireNameBySyncId(Connection& connection, const std::string& syncId) {
  return QueryFirstValue(connection, "SELECT Name FROM tbl_Questionnaire WHERE SyncId = ?",
                         {syncId});
}

// Matches as QuestionnaireNameBySyncId does; change both conditions together.
FirstValue QuestionnaireIdBySyncId(Connection& connection, const std::string& syncId) {
  return QueryFirstValue(connection,
                         "SELECT QuestionnaireId FROM tbl_Questionnaire WHERE SyncId = ?", {syncId});
}

}  // namespace ardeno::studydb
