// Giving a PostgreSQL server's database the study tables.
#include "studydb/postgresql/new_server_tables.h"

#include <sqlcipher/sqlite3.h>

#include <string>

#include "platform/error.h"
#include "studydb/database_handle.h"
#include "studydb/statement.h"

namespace ardeno::studydb {

// Runs the schema on the target's database, after refusing one where tbl_participant already
// exists.
void CreateServerTables(const ConnectionTarget& target, std::string_view schema) {
  const auto handle = OpenDatabase(target, false);
  // to_regclass gives NULL for an unknown name instead of failing.
  Statement existing(*handle, "SELECT to_regclass('tbl_participant') IS NOT NULL", {});
  if (existing.Step() && existing.ColumnValue(0).AsBoolean()) {
    throw Error(SQLITE_CANTOPEN,
                "The server's database already holds a study database; it is never overwritten");
  }
  // The newline before COMMIT keeps a line comment ending the schema from swallowing it.
  handle->RunScript("BEGIN;\n" + std::string(schema) + "\nCOMMIT;");
}

}  // namespace ardeno::studydb
