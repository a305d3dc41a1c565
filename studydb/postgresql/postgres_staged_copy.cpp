// Copies into a table whose row security applies to the connected role (a
// site's, or an owner held to forced policies): the server takes no COPY into
// such a table, so the rows are copied into a temporary table of the session
// and moved in one INSERT, which the policies check row by row.
#include <libpq-fe.h>

#include "studydb/postgresql/postgres_handle.h"
#include "studydb/postgresql/postgres_results.h"

namespace ardeno::studydb {

bool PostgresHandle::RowSecurityApplies(const std::string& table) {
  const auto known = rowSecurity_.find(table);
  if (known != rowSecurity_.end()) return known->second;
  const auto cursor = Run("SELECT row_security_active(CAST(? AS regclass))", {table});
  const bool applies = cursor->Step() && cursor->ColumnValue(0).AsBoolean();
  rowSecurity_.emplace(table, applies);
  return applies;
}

std::string PostgresHandle::StageFor(const std::string& table, const std::string& columns) {
  const std::string stage = "ardeno_stage_" + table;
  // Made in the first transaction that needs it; emptied at each commit.
  RunScript("CREATE TEMPORARY TABLE IF NOT EXISTS " + stage + " ON COMMIT DELETE ROWS AS SELECT " +
            columns + " FROM " + table + " WITH NO DATA");
  return stage;
}

std::optional<PostgresHandle::Refusal> PostgresHandle::InsertStaged(const StagedCopy& staged) {
  // A temporary table is scanned by this session alone, in the order the copy
  // wrote it, so the table gives its keys in the copy's order.
  const std::string insert = "INSERT INTO " + staged.table + " (" + staged.columns + ") SELECT " +
                             staged.columns + " FROM " + staged.stage;
  RunScript("SAVEPOINT ardeno_staged");
  try {
    RunScript(insert);
    RunScript("RELEASE SAVEPOINT ardeno_staged");
    return std::nullopt;
  } catch (const ConnectionLost&) {
    throw;
  } catch (const Error&) {
    RunScript("ROLLBACK TO SAVEPOINT ardeno_staged");
  }
  // Rare: row by row, to name the row refused.
  std::vector<std::string> rows;
  const auto cursor = Run("SELECT ctid::text FROM " + staged.stage + " ORDER BY ctid", {});
  while (cursor->Step()) rows.push_back(cursor->ColumnValue(0).ToText());
  const std::string one = insert + " WHERE ctid = CAST($1 AS tid)";
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const char* value = rows[row].c_str();
    const Result inserted(
        PQexecParams(get(), one.c_str(), 1, nullptr, &value, nullptr, nullptr, 0));
    if (inserted && PQresultStatus(inserted.get()) == PGRES_COMMAND_OK) continue;
    if (!inserted || PQstatus(get()) == CONNECTION_BAD) {
      ThrowServerError(get(), TrimmedMessage(PQerrorMessage(get())));
    }
    const char* state = PQresultErrorField(inserted.get(), PG_DIAG_SQLSTATE);
    const char* named = PQresultErrorField(inserted.get(), PG_DIAG_TABLE_NAME);
    return Refusal{row, FailureOf(inserted.get()), state ? state : "", named ? named : ""};
  }
  return std::nullopt;
}

}  // namespace ardeno::studydb
