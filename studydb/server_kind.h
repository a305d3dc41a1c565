// The two kinds of home a study database has.
#pragma once

namespace ardeno::studydb {

// An encrypted SQLCipher file (the default), or a PostgreSQL server for studies
// whose sites share one database.
enum class ServerKind { SqlCipher, PostgreSql };

}  // namespace ardeno::studydb
