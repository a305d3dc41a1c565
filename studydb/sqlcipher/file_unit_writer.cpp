// How the file takes the upload's rows.
#include "studydb/sqlcipher/file_unit_writer.h"

#include <chrono>

#include "platform/settings.h"

namespace ardeno::studydb {

namespace {

// Writes sessions, results and ledger entries to the study file one row at a time, through three
// statements that are each prepared at first use and kept for later rows. AddSession has to come
// first for a session, because the key it returns is what AddResult and AddToLedger store as
// SessionID.
constexpr const char* kAddSession =
    "INSERT INTO tbl_DeviceSession (ProtocolId, UniqueName, BeginTime, EndTime, ParticipantCode, "
    "SourceQuestionnaire, SourceAccount, LastServerUpdateTime, Dirty) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)";
constexpr const char* kAddResult =
    "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result, LastServerUpdateTime, Dirty) "
    "VALUES (?, ?, ?, ?, ?, 1)";
constexpr const char* kAddLedger =
    "INSERT INTO tbl_UploadLedger (ParticipantCode, HandheldDatabase, RecordUniqueId, "
    "RecordDigest, SessionID, UploadTime, HistoryId) VALUES (?, ?, ?, ?, ?, ?, ?)";

}  // namespace

CommitBound FileUnitWriter::Bound() {
  const platform::Settings settings = platform::LoadSettings();
  return {0, settings.uploadCommitBytes,
          std::chrono::milliseconds(settings.uploadCommitMilliseconds)};
}

// Values are bound by position, so params must follow the order of the question marks in sql.
void FileUnitWriter::Run(std::unique_ptr<Statement>& statement, const char* sql,
                         const Parameters& params) {
  if (statement) {
    statement->Rebind(params);
  } else {
    statement = std::make_unique<Statement>(handle_, sql, params);
  }
  statement->Step();
  // Ends the finished insert, so that the statement can take new values at the next Rebind.
  statement->Reset();
}

std::int64_t FileUnitWriter::AddSession(const DeviceSessionRow& row) {
  Run(addSession_, kAddSession,
      {row.protocolId, row.uniqueName, row.beginTime, row.endTime, row.participantCode,
       row.sourceQuestionnaire, row.sourceAccount, row.lastServerUpdateTime});
  // Read straight after the insert, as the next insert on this handle replaces the value.
  return handle_.LastInsertedKey();
}

void FileUnitWriter::AddResult(const ResultRow& row, std::int64_t sessionId) {
  Run(addResult_, kAddResult,
      {sessionId, row.resultTime, row.item, row.result, row.lastServerUpdateTime});
}

void FileUnitWriter::AddToLedger(const LedgerEntry& entry, std::int64_t sessionId) {
  const LedgerKey& key = entry.key;
  Run(addLedger_, kAddLedger,
      {key.participantCode, key.handheldDatabase, key.uniqueId, key.digest, sessionId,
       entry.uploadTime, entry.historyId ? Value(*entry.historyId) : Value()});
}

}  // namespace ardeno::studydb
