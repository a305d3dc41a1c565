// Choosing the kind of study database a target names, and the run's shared handles.
#include "studydb/database_handle.h"

#include <cctype>
#include <map>
#include <mutex>

#include "studydb/postgres_handle.h"
#include "studydb/sqlcipher_handle.h"

namespace ardeno::studydb {

bool IsServerAddress(const std::string& dataSource) {
  if (dataSource.rfind("postgresql://", 0) == 0 || dataSource.rfind("postgres://", 0) == 0) {
    return true;
  }
  // A libpq connection string starts with a keyword and "=", which no file name
  // the program builds does.
  const auto equals = dataSource.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  for (std::size_t i = 0; i < equals; ++i) {
    const char c = dataSource[i];
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ')) return false;
  }
  return true;
}

std::unique_ptr<DatabaseHandle> OpenDatabase(const ConnectionTarget& target, bool create) {
  if (IsServerAddress(target.dataSource)) return PostgresHandle::Open(target);
  return SqlCipherHandle::Open(target, create);
}

std::shared_ptr<DatabaseHandle> AcquireSharedHandle(const ConnectionTarget& target) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<DatabaseHandle>> handles;
  const std::lock_guard lock(mutex);
  const std::string key = target.dataSource + '\0' + target.password;
  const auto found = handles.find(key);
  if (found != handles.end()) {
    if (found->second->StillCurrent()) return found->second;
    handles.erase(found);
  }
  std::shared_ptr<DatabaseHandle> handle = OpenDatabase(target, false);
  handles.emplace(key, handle);
  return handle;
}

}  // namespace ardeno::studydb
