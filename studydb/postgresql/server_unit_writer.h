// How a PostgreSQL server takes the upload's units: each unit is one
// statement (its session row, its result rows and their ledger entries, the
// rows' SessionID taken from the session insert's RETURNING), and the units of
// a transaction go out in one pipeline with the commit.
#pragma once

#include <optional>
#include <vector>

#include "studydb/postgresql/postgres_handle.h"
#include "studydb/unit_writer.h"
#include "studydb/upload_unit.h"

namespace ardeno::studydb {

class ServerUnitWriter : public BatchWriter {
 public:
  // Conduits wait for no lock of a whole database: a commit for a whole diary.
  static constexpr CommitBound kCommitBound{50000, 0, {}};

  explicit ServerUnitWriter(PostgresHandle& handle) : handle_(handle) {}

  std::optional<UnitRefusal> WriteAndCommit(const std::vector<const UploadUnit*>& units) override;

 private:
  PostgresHandle& handle_;
};

}  // namespace ardeno::studydb
