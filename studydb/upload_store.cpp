// Where the upload writes, and its ledger.
#include "studydb/upload_store.h"

#include <string>

#include "studydb/database_handle.h"
#include "studydb/schema.h"

namespace ardeno::studydb {

namespace {

constexpr const char* kFindLedger =
    "SELECT SessionID FROM tbl_UploadLedger WHERE ParticipantCode = ? AND HandheldDatabase = ? "
    "AND RecordUniqueId = ? AND RecordDigest = ?";
constexpr const char* kAddLedger =
    "INSERT INTO tbl_UploadLedger (ParticipantCode, HandheldDatabase, RecordUniqueId, "
    "RecordDigest, SessionID, UploadTime) VALUES (?, ?, ?, ?, ?, ?)";
constexpr const char* kAddSession =
    "INSERT INTO tbl_DeviceSession (ProtocolId, UniqueName, BeginTime, EndTime, ParticipantCode, "
    "SourceQuestionnaire, SourceAccount, LastServerUpdateTime, Dirty) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)";
constexpr const char* kAddResult =
    "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result, LastServerUpdateTime, Dirty) "
    "VALUES (?, ?, ?, ?, ?, 1)";

Parameters KeyValues(const LedgerKey& key) {
  return {key.participantCode, key.handheldDatabase, key.uniqueId, key.digest};
}

}  // namespace

UploadStore::UploadStore(Connection& connection) : connection_(connection) {
  connection_.Execute(std::string(LedgerSql(connection_.handle()->Kind())));
}

UploadStore::~UploadStore() {
  if (!inTransaction_) return;
  try {
    connection_.RollbackTrans();
  } catch (...) {
    // Closing the connection rolls back as well.
  }
}

void UploadStore::BeginUnit() {
  if (!inTransaction_) {
    connection_.BeginTrans();
    inTransaction_ = true;
  }
  connection_.Execute("SAVEPOINT upload_unit");
  inUnit_ = true;
}

void UploadStore::KeepUnit() {
  connection_.Execute("RELEASE upload_unit");
  inUnit_ = false;
}

void UploadStore::UndoUnit() {
  if (!inUnit_) return;
  inUnit_ = false;
  connection_.Execute("ROLLBACK TO upload_unit");
  connection_.Execute("RELEASE upload_unit");
}

void UploadStore::Commit() {
  inUnit_ = false;
  if (!inTransaction_) return;
  try {
    connection_.CommitTrans();
    inTransaction_ = false;
  } catch (...) {
    inTransaction_ = false;
    // A commit that failed may have left the transaction open.
    if (connection_.handle()->InTransaction()) connection_.RollbackTrans();
    throw;
  }
}

void UploadStore::Run(std::unique_ptr<Statement>& statement, const char* sql,
                      const Parameters& params) {
  if (statement) {
    statement->Rebind(params);
  } else {
    statement = std::make_unique<Statement>(*connection_.handle(), sql, params);
  }
}

std::optional<std::int64_t> UploadStore::FindInLedger(const LedgerKey& key) {
  Run(findLedger_, kFindLedger, KeyValues(key));
  std::optional<std::int64_t> sessionId;
  if (findLedger_->Step()) sessionId = findLedger_->ColumnValue(0).AsInteger();
  findLedger_->Reset();
  return sessionId;
}

void UploadStore::AddToLedger(const LedgerKey& key, std::int64_t sessionId, DateTime uploadTime) {
  Parameters values = KeyValues(key);
  values.emplace_back(sessionId);
  values.emplace_back(uploadTime);
  Run(addLedger_, kAddLedger, values);
  addLedger_->Step();
  addLedger_->Reset();
}

std::int64_t UploadStore::AddDeviceSession(const DeviceSessionRow& row) {
  Run(addSession_, kAddSession,
      {row.protocolId, row.uniqueName, row.beginTime, row.endTime, row.participantCode,
       row.sourceQuestionnaire, row.sourceAccount, row.lastServerUpdateTime});
  addSession_->Step();
  addSession_->Reset();
  return connection_.handle()->LastInsertedKey();
}

void UploadStore::AddResult(const ResultRow& row) {
  Run(addResult_, kAddResult,
      {row.sessionId, row.resultTime, row.item, row.result, row.lastServerUpdateTime});
  addResult_->Step();
  addResult_->Reset();
}

}  // namespace ardeno::studydb
