// Making a new, empty study database file.
#include "studydb/database_file.h"

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "studydb/database_handle.h"
#include "studydb/schema.h"

namespace ardeno::studydb {

namespace {

// Claims the name atomically, so that a file made in the meantime is not overwritten.
void CreateEmptyFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    const int error = errno;
    if (error == EEXIST) {
      throw Error(SQLITE_CANTOPEN, path + " already exists; a study database is never overwritten");
    }
    throw Error(SQLITE_CANTOPEN, path + ": " + std::strerror(error));
  }
  ::close(descriptor);
}

}  // namespace

void CreateStudyDatabase(const std::string& path, const std::string& password) {
  CreateEmptyFile(path);
  try {
    const auto handle = DatabaseHandle::Open(ConnectionTarget{path, password}, false);
    const std::string script = "BEGIN;\n" + std::string(SchemaSql()) + "\nCOMMIT;";
    if (sqlite3_exec(handle->get(), script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      ThrowEngineError(handle->get());
    }
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
}

}  // namespace ardeno::studydb
