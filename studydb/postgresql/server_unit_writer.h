// How a PostgreSQL server takes the upload's units: each unit is one
// statement (its session row, its result rows and their ledger entries, the
// rows' SessionID taken from the session insert's RETURNING), and the units of
// a transaction go out in one pipeline with the commit.
#pragma once

#include <optional>
#include <vector>

#include "studydb/postgresql/postgres_handle.h"
#include "studydb/upload_unit.h"

namespace ardeno::studydb {

class ServerUnitWriter {
 public:
  explicit ServerUnitWriter(PostgresHandle& handle) : handle_(handle) {}

  // Stores the units and commits. On a refusal nothing of them stays and the
  // refusal tells which of them. Throws ConnectionLost or ardeno::Error.
  std::optional<PostgresHandle::Refusal> WriteAndCommit(const std::vector<const UploadUnit*>& units);

 private:
  PostgresHandle& handle_;
};

// True when the refusal is a ledger entry that another HotSync stored first.
bool IsLedgerConflict(const PostgresHandle::Refusal& refusal);

}  // namespace ardeno::studydb
