// What the upload looks up in the study database by the sync ids the handheld
// carries: its protocol and its questionnaires. Every value is a bound
// parameter. Each gives the first value as GetSqlResult does, with whether it
// was found, there was no row, or the query failed (shown and logged).
#pragma once

#include <string>

#include "studydb/connection.h"
#include "studydb/sql_routines.h"

namespace ardeno::studydb {

FirstValue ProtocolIdBySyncId(Connection& connection, const std::string& syncId);
// The protocol the study database gives the active participant.
FirstValue ProtocolIdOfParticipant(Connection& connection, const std::string& participantCode);
FirstValue QuestionnaireNameBySyncId(Connection& connection, const std::string& syncId);
FirstValue QuestionnaireIdBySyncId(Connection& connection, const std::string& syncId);

}  // namespace ardeno::studydb
