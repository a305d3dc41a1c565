// Where the upload writes: session and result rows and their ledger entries,
// in transactions that group many records, each record group (a session with
// its answers) stored whole or not at all. Statements are prepared once per
// upload, so a row costs no more than its insert.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "studydb/connection.h"
#include "studydb/statement.h"
#include "studydb/study_rows.h"

namespace ardeno::studydb {

class UploadStore {
 public:
  // Makes the ledger when the database has none yet. Throws ardeno::Error.
  explicit UploadStore(Connection& connection);
  UploadStore(const UploadStore&) = delete;
  UploadStore& operator=(const UploadStore&) = delete;
  // Rolls back what was not committed.
  ~UploadStore();

  // A unit is one record group: Begin opens the transaction when none is open
  // (waiting for another writer of the file), Keep makes the unit part of it
  // and Undo takes back everything the unit stored (nothing when no unit is open).
  void BeginUnit();
  void KeepUnit();
  void UndoUnit();

  bool HasPending() const { return inTransaction_; }
  // Makes every kept unit durable. Throws ardeno::Error; the transaction is
  // then rolled back and nothing of it stays.
  void Commit();

  // The SessionID the record's rows were stored under, when the ledger has it.
  std::optional<std::int64_t> FindInLedger(const LedgerKey& key);
  void AddToLedger(const LedgerKey& key, std::int64_t sessionId, DateTime uploadTime);

  // Stores the row (Dirty set) and returns the SessionID the database gave it.
  std::int64_t AddDeviceSession(const DeviceSessionRow& row);
  // Stores the row (Dirty set).
  void AddResult(const ResultRow& row);

 private:
  void Run(std::unique_ptr<Statement>& statement, const char* sql, const Parameters& params);

  Connection& connection_;
  bool inTransaction_ = false;
  bool inUnit_ = false;
  std::unique_ptr<Statement> findLedger_;
  std::unique_ptr<Statement> addLedger_;
  std::unique_ptr<Statement> addSession_;
  std::unique_ptr<Statement> addResult_;
};

}  // namespace ardeno::studydb
