// How a PostgreSQL server takes the upload's units: the new sessions' keys
// taken together from their sequence, then the session rows, the result rows
// and their ledger entries each in one COPY, and the commit. A refused row is
// told as its unit's refusal.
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
  // The units' rows into the open transaction; the refusal, if any.
  std::optional<UnitRefusal> Write(const std::vector<const UploadUnit*>& units);

  PostgresHandle& handle_;
};

}  // namespace ardeno::studydb
