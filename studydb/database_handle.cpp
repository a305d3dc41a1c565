// Open, keyed handles on study database files, shared per file and password.
#define SQLITE_HAS_CODEC 1
#include "studydb/database_handle.h"

#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <map>
#include <mutex>

#include "platform/error.h"
#include "platform/settings.h"

namespace ardeno::studydb {

namespace {

// How long a writer waits for another conduit's transaction on the same file.
constexpr int kBusyTimeoutMs = 60000;

std::atomic<std::size_t> keyDerivations{0};

void ApplyKey(sqlite3* db, const std::string& password) {
  if (password.empty()) return;
  ++keyDerivations;
  if (sqlite3_key(db, password.data(), static_cast<int>(password.size())) != SQLITE_OK) {
    ThrowEngineError(db);
  }
}

// Write-ahead logging lets readers go on while another process writes, and a
// commit costs one flush of the log. The mode stays with the file.
void UseWriteAheadLog(sqlite3* db) {
  if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    ThrowEngineError(db);
  }
}

// The key is only tried when the first page is read: a wrong password or a file
// that is no database fails here.
void ReadFirstPage(sqlite3* db) {
  if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    ThrowEngineError(db);
  }
}

std::string PasswordSource(const ConnectionTarget& target) {
  if (!target.passwordSource.empty()) return target.passwordSource;
  if (target.password.empty()) return "no password";
  const platform::Settings settings = platform::LoadSettings();
  if (settings.databasePassword == target.password) return settings.databasePasswordSource;
  return "the connection string";
}

}  // namespace

void ThrowEngineError(sqlite3* db) {
  if (!db) throw Error(SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
  throw Error(sqlite3_errcode(db), sqlite3_errmsg(db));
}

DatabaseHandle::~DatabaseHandle() { sqlite3_close_v2(db_); }

std::unique_ptr<DatabaseHandle> DatabaseHandle::Open(const ConnectionTarget& target,
                                                     bool create) {
  // The engine's words stay at the end; the file and the password's origin come
  // first, since "unable to open database file" alone does not say which file.
  try {
    return OpenUnnamed(target, create);
  } catch (const Error& failure) {
    throw Error(failure.number(), "Study database " + target.dataSource + " (password from " +
                                      PasswordSource(target) + "): " + failure.description());
  }
}

std::unique_ptr<DatabaseHandle> DatabaseHandle::OpenUnnamed(const ConnectionTarget& target,
                                                            bool create) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int result = sqlite3_open_v2(target.dataSource.c_str(), &db, flags, nullptr);
  std::unique_ptr<DatabaseHandle> handle(new DatabaseHandle(db));
  if (result != SQLITE_OK) ThrowEngineError(db);
  ApplyKey(db, target.password);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  ReadFirstPage(db);
  UseWriteAheadLog(db);
  struct stat file {};
  if (::stat(target.dataSource.c_str(), &file) == 0) {
    handle->device_ = file.st_dev;
    handle->inode_ = file.st_ino;
  }
  return handle;
}

// The handle keeps its file open, so the file's inode cannot be reused while it
// lives: another inode at the path means another file.
bool DatabaseHandle::StillNames(const std::string& path) const {
  struct stat file {};
  return ::stat(path.c_str(), &file) == 0 && file.st_dev == device_ && file.st_ino == inode_;
}

std::shared_ptr<DatabaseHandle> AcquireSharedHandle(const ConnectionTarget& target) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<DatabaseHandle>> handles;
  const std::lock_guard lock(mutex);
  const std::string key = target.dataSource + '\0' + target.password;
  const auto found = handles.find(key);
  if (found != handles.end()) {
    if (found->second->StillNames(target.dataSource)) return found->second;
    handles.erase(found);
  }
  std::shared_ptr<DatabaseHandle> handle = DatabaseHandle::Open(target, false);
  handles.emplace(key, handle);
  return handle;
}

std::size_t KeyDerivationCount() { return keyDerivations.load(); }

}  // namespace ardeno::studydb
