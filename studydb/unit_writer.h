// How a kind of study database takes the upload's units, made by an open handle
// for the upload store (upload_store.h). A kind takes them in one of two ways:
// row by row as they come, inside a transaction the store holds open until it
// commits (a file, whose write lock keeps other HotSyncs out meanwhile); or the
// kept units all together as the transaction commits (a server, where other
// HotSyncs write beside this one).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "studydb/upload_unit.h"

namespace ardeno::studydb {

// Row by row. Each Add throws ardeno::Error when the database refuses the row.
class RowWriter {
 public:
  virtual ~RowWriter() = default;
  // Returns the SessionID the database gave the new session.
  virtual std::int64_t AddSession(const DeviceSessionRow& row) = 0;
  virtual void AddResult(const ResultRow& row, std::int64_t sessionId) = 0;
  virtual void AddToLedger(const LedgerEntry& entry, std::int64_t sessionId) = 0;

  // Writes the whole unit, as after a rollback; a new session's id is set anew.
  void Rewrite(UploadUnit& unit);
};

// A unit the database refused when the units went in together.
struct UnitRefusal {
  std::size_t unit = 0;      // which of the units given
  std::string description;  // the database's words
  std::string table;        // the table the refusal names, in lower case; empty when none
  // The unit's ledger entry is one another HotSync stored first: a lost race,
  // not a fault of the unit.
  bool ledgerConflict = false;
};

// All kept units together.
class BatchWriter {
 public:
  virtual ~BatchWriter() = default;
  // Stores the units and commits. On a refusal nothing of them stays and the
  // refusal tells which of them. Throws ConnectionLost or ardeno::Error.
  virtual std::optional<UnitRefusal> WriteAndCommit(
      const std::vector<const UploadUnit*>& units) = 0;
};

// When the kept units are committed, as suits the kind's locking: at the
// first bound reached; a bound of 0 is none.
struct CommitBound {
  std::size_t rows = 0;
  std::size_t bytes = 0;  // of the rows' values, about what the transaction writes
  std::chrono::milliseconds held{0};  // since the transaction began
};

// A kind's writer: exactly one of rows and batches is set.
struct UnitWriter {
  std::unique_ptr<RowWriter> rows;
  std::unique_ptr<BatchWriter> batches;
  CommitBound commitBound;
};

}  // namespace ardeno::studydb
