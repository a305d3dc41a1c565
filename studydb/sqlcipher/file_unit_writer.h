// How the file takes the upload's rows: one insert each, as they come, through
// statements prepared once, so a failing row is known at once.
#pragma once

#include <cstdint>
#include <memory>

#include "studydb/sqlcipher/sqlcipher_handle.h"
#include "studydb/statement.h"
#include "studydb/upload_unit.h"

namespace ardeno::studydb {

class FileUnitWriter {
 public:
  explicit FileUnitWriter(SqlCipherHandle& handle) : handle_(handle) {}

  // Each throws ardeno::Error when the database refuses the row.
  std::int64_t AddSession(const DeviceSessionRow& row);
  void AddResult(const ResultRow& row, std::int64_t sessionId);
  void AddToLedger(const LedgerEntry& entry, std::int64_t sessionId);

  // Writes the whole unit, as after a rollback; a new session's id is set anew.
  void Rewrite(UploadUnit& unit);

 private:
  void Run(std::unique_ptr<Statement>& statement, const char* sql, const Parameters& params);

  SqlCipherHandle& handle_;
  std::unique_ptr<Statement> addSession_;
  std::unique_ptr<Statement> addResult_;
  std::unique_ptr<Statement> addLedger_;
};

}  // namespace ardeno::studydb
