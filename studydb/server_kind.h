// The two kinds of study database the program ships, by name, for code that
// sets one up on purpose rather than from an address, as the test stages do to
// run a case on both. The program itself finds an address's kind through the
// registry (engines.h).
#pragma once

namespace ardeno::studydb {

// An encrypted SQLCipher file (the default), or a PostgreSQL server for studies
// whose sites share one database.
enum class ServerKind { SqlCipher, PostgreSql };

}  // namespace ardeno::studydb
