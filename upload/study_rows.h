// The rows the imports add to the study database: sessions in
// tbl_DeviceSession, answers and audit entries in tbl_Result. Each is added
// through an updatable set that starts empty, and is final once stored. Also
// the private connection that the answer and audit imports open per call.
#pragma once

#include <cstdint>
#include <string>

#include "studydb/connection.h"
#include "studydb/recordset.h"
#include "studydb/value.h"

namespace ardeno {

struct DeviceSessionRow {
  std::int64_t protocolId = 0;
  std::string uniqueName;
  studydb::DateTime beginTime;
  studydb::DateTime endTime;
  std::string participantCode;
  std::string sourceQuestionnaire;
  std::string sourceAccount;
  studydb::DateTime lastServerUpdateTime;
};

struct ResultRow {
  std::int64_t sessionId = 0;
  studydb::DateTime resultTime;
  std::string item;
  std::string result;
  studydb::DateTime lastServerUpdateTime;
};

// Opens the program's connection string on connection. Connections with the
// same string share the run's keyed handle, so this costs no key derivation.
void OpenPrivateConnection(studydb::Connection& connection, bool& debugMode);

// Opens the set over tbl_DeviceSession, or tbl_Result, that holds no rows.
void OpenEmptySessionSet(studydb::Recordset& set, studydb::Connection& connection);
void OpenEmptyResultSet(studydb::Recordset& set, studydb::Connection& connection);

// Stores the row (Dirty set) and returns the SessionID the database gave it.
std::int64_t AddDeviceSession(studydb::Recordset& sessions, const DeviceSessionRow& row);
// Stores the row (Dirty set).
void AddResult(studydb::Recordset& results, const ResultRow& row);

}  // namespace ardeno
