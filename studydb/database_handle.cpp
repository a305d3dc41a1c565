// Choosing the kind of study database a target names, and the run's shared handles.
#include "studydb/database_handle.h"

#include <cctype>
#include <map>
#include <mutex>

#include "platform/error.h"
#include "platform/secret_mask.h"
#include "platform/settings.h"
#include "studydb/postgresql/postgres_handle.h"
#include "studydb/sqlcipher/sqlcipher_handle.h"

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

namespace {

std::string PasswordSource(const ConnectionTarget& target) {
  if (!target.passwordSource.empty()) return target.passwordSource;
  if (IsServerAddress(target.dataSource) && platform::AddressHoldsPassword(target.dataSource)) {
    return "the server address";
  }
  if (target.password.empty()) return "no password";
  const platform::Settings settings = platform::LoadSettings();
  if (settings.databasePassword == target.password) return settings.databasePasswordSource;
  return "the connection string";
}

std::unique_ptr<DatabaseHandle> OpenUnnamed(const ConnectionTarget& target, bool create) {
  if (IsServerAddress(target.dataSource)) return PostgresHandle::Open(target);
  return SqlCipherHandle::Open(target, create);
}

}  // namespace

// The database's own words stay at the end; the database and the password's
// origin come first, since "unable to open database file" alone does not say
// which one.
std::unique_ptr<DatabaseHandle> OpenDatabase(const ConnectionTarget& target, bool create) {
  platform::RememberSecret(target.password);
  platform::RememberAddressSecrets(target.dataSource);
  try {
    return OpenUnnamed(target, create);
  } catch (const Error& failure) {
    throw Error(failure.number(), platform::MaskSecrets("Study database " + target.dataSource +
                                                          " (password from " +
                                                          PasswordSource(target) + "): " +
                                                          failure.description()));
  }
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
