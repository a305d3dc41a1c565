// How the file takes the upload's rows: one insert each, as they come, through
// statements prepared once, so a failing row is known at once.
#pragma once

#include <cstdint>
#include <memory>

#include "studydb/sqlcipher/sqlcipher_handle.h"
#include "studydb/statement.h"
#include "studydb/unit_writer.h"
#include "studydb/upload_unit.h"

namespace ardeno::studydb {

class FileUnitWriter : public RowWriter {
 public:
  // Bytes or the time the write lock is held, as the settings bound them: a
  // commit flushes, so a long diary costs a handful, and another conduit that
  // wants the file's write lock waits about a second at a time.
  static CommitBound Bound();

  explicit FileUnitWriter(SqlCipherHandle& handle) : handle_(handle) {}

  std::int64_t AddSession(const DeviceSessionRow& row) override;
  void AddResult(const ResultRow& row, std::int64_t sessionId) override;
  void AddToLedger(const LedgerEntry& entry, std::int64_t sessionId) override;

 private:
  void Run(std::unique_ptr<Statement>& statement, const char* sql, const Parameters& params);

  SqlCipherHandle& handle_;
  std::unique_ptr<Statement> addSession_;
  std::unique_ptr<Statement> addResult_;
  std::unique_ptr<Statement> addLedger_;
};

}  // namespace ardeno::studydb
