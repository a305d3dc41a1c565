// Making a new, empty study database file.
#include "studydb/sqlcipher/new_study_file.h"

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/error.h"
#include "platform/private_files.h"
#include "studydb/database_handle.h"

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

}  // namespace

void CreateStudyFile(const ConnectionTarget& target, std::string_view schema) {
  CreateEmptyFile(target.dataSource);
  try {
    const auto handle = OpenDatabase(target, false);
    handle->RunScript("BEGIN;\n" + std::string(schema) + "\nCOMMIT;");
  } catch (...) {
    ::unlink(target.dataSource.c_str());
    throw;
  }
}

}  // namespace ardeno::studydb
