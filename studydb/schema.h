// The schema of an empty study database: studydb/sqlcipher/schema.sql for a
// SQLCipher file, studydb/postgresql/schema_postgresql.sql for a server.
#pragma once

#include <string_view>

#include "studydb/server_kind.h"

namespace ardeno::studydb {

// Every CREATE statement of the study database, as one SQL script.
std::string_view SchemaSql(ServerKind kind = ServerKind::SqlCipher);

// The upload ledger's CREATE statement, taken from that script. It leaves an
// existing ledger be, so it also brings a database made before the ledger
// existed up to date.
std::string_view LedgerSql(ServerKind kind = ServerKind::SqlCipher);

// The HotSync history's CREATE statement, which likewise leaves an existing
// history be and adds one to an older database.
std::string_view SyncHistorySql(ServerKind kind = ServerKind::SqlCipher);

}  // namespace ardeno::studydb
