// Making a new, empty study database file.
#include "studydb/database_file.h"

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/private_files.h"
#include "studydb/database_handle.h"
#include "studydb/sqlcipher/sqlcipher_handle.h"
#include "studydb/statement.h"
#include "studydb/schema.h"

namespace ardeno::studydb {

namespace {

// Claims the name atomically, so that a file made in the meantime is not overwritten.
void CreateEmptyFile(const std::string& path) {
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, platform::kPrivateFileMode);
  if (descriptor < 0) {
    const int error = errno;
    if (error == EEXIST) {
      throw Error(SQLITE_CANTOPEN, path + " already exists; a study database is never overwritten");
    }
    throw Error(SQLITE_CANTOPEN, path + ": " + std::strerror(error));
  }
  ::close(descriptor);
}

// A server's database is made by its administrator; it gets the tables here,
// unless it already has them.
void CreateServerTables(const ConnectionTarget& target) {
  const auto handle = OpenDatabase(target, false);
  Statement existing(*handle, "SELECT to_regclass('tbl_participant') IS NOT NULL", {});
  if (existing.Step() && existing.ColumnValue(0).AsBoolean()) {
    throw Error(SQLITE_CANTOPEN,
                "The server's database already holds a study database; it is never overwritten");
  }
  handle->RunScript("BEGIN;\n" + std::string(SchemaSql(ServerKind::PostgreSql)) + "\nCOMMIT;");
}

}  // namespace

void CreateStudyDatabase(const std::string& path, const std::string& password) {
  if (IsServerAddress(path)) {
    CreateServerTables(ConnectionTarget{path, password});
    return;
  }
  CreateEmptyFile(path);
  try {
    const auto handle = OpenDatabase(ConnectionTarget{path, password}, false);
    handle->RunScript("BEGIN;\n" + std::string(SchemaSql()) + "\nCOMMIT;");
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
}

}  // namespace ardeno::studydb
