// What the upload looks up in the study database by the sync ids the handheld
// carries: its protocol and its questionnaires. Every value is a bound
// parameter. Each gives the first value as GetSqlResult does: the empty text
// when there is no row, or after a failure that GetSqlResult has shown and
// logged.
#pragma once

#include <string>

#include "studydb/connection.h"

namespace ardeno::studydb {

std::string ProtocolIdBySyncId(Connection& connection, const std::string& syncId);
// The protocol the study database gives the active participant.
std::string ProtocolIdOfParticipant(Connection& connection, const std::string& participantCode);
std::string QuestionnaireNameBySyncId(Connection& connection, const std::string& syncId);
std::string QuestionnaireIdBySyncId(Connection& connection, const std::string& syncId);

}  // namespace ardeno::studydb
