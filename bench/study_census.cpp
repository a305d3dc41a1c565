// Counting a study database's rows through a handle of its own, closed at once.
#include "bench/study_census.h"

#include <filesystem>

#include "bench/engine_export.h"
#include "studydb/database_handle.h"
#include "studydb/statement.h"

namespace ardeno::bench {

namespace {

// Every query passed in yields exactly one row, so a single Step is enough. The value travels as
// text and double, which holds whole numbers exactly up to 2^53, so Count's cast back to long
// loses nothing.
double Number(studydb::DatabaseHandle& handle, const std::string& sql) {
  studydb::Statement query(handle, sql, {});
  query.Step();
  return std::stod(query.ColumnValue(0).ToText());
}

long Count(studydb::DatabaseHandle& handle, const std::string& from) {
  return static_cast<long>(Number(handle, "SELECT count(*) FROM " + from));
}

}  // namespace

StudyCensus TakeCensus(const std::string& address, const std::string& password, bool onServer) {
  const auto handle = studydb::OpenDatabase({address, password}, false);
  StudyCensus census;
  census.sessions = Count(*handle, "tbl_DeviceSession");
  census.results = Count(*handle, "tbl_Result");
  // The answer query becomes a subquery, hence the parentheses and the alias.
  census.answers = Count(*handle, "(" + std::string(kAnswerRowsQuery) + ") a");
  census.ledger = Count(*handle, "tbl_UploadLedger");
  // Only the server can tell its database's size; for a file, the address is the path to measure.
  const double bytes = onServer ? Number(*handle, "SELECT pg_database_size(current_database())")
                                : static_cast<double>(std::filesystem::file_size(address));
  census.megabytes = bytes / (1024.0 * 1024.0);
  return census;
}

}  // namespace ardeno::bench
