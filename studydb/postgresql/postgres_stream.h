// A query's rows read from a PostgreSQL server as they come, in single-row
// mode, so that a result of any size is never held whole by the client.
#pragma once

#include <memory>
#include <string>

#include "studydb/database_handle.h"
#include "studydb/postgresql/postgres_handle.h"
#include "studydb/postgresql/server_sql.h"

namespace ardeno::studydb {

// Sends the statement; its columns are described before the first row, so
// nothing else runs on the connection while the rows arrive. Throws
// ardeno::Error for a statement the server refuses.
std::unique_ptr<Cursor> StreamRows(PostgresHandle& handle, pg_conn* connection,
                                   const std::string& sql, const ServerStatement& statement,
                                   const Parameters& params);

}  // namespace ardeno::studydb
