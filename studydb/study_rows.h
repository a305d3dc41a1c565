// The rows the upload adds to the study database: sessions in
// tbl_DeviceSession, answers and audit entries in tbl_Result.
#pragma once

#include <cstdint>
#include <string>

#include "studydb/value.h"

namespace ardeno::studydb {

struct DeviceSessionRow {
  std::int64_t protocolId = 0;
  std::string uniqueName;
  DateTime beginTime;
  DateTime endTime;
  std::string participantCode;
  std::string sourceQuestionnaire;
  std::string sourceAccount;
  DateTime lastServerUpdateTime;
};

struct ResultRow {
  std::int64_t sessionId = 0;
  DateTime resultTime;
  std::string item;
  std::string result;
  DateTime lastServerUpdateTime;
};

// The handheld record a stored row came from, as the upload ledger names it.
struct LedgerKey {
  std::string participantCode;
  std::string handheldDatabase;
  std::int64_t uniqueId = 0;
  std::string digest;
};

}  // namespace ardeno::studydb
