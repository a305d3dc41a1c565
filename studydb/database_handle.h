// Open, keyed handles on study database files. Deriving the key from the
// password is the expensive part of opening (tens of milliseconds), so every
// logical connection with the same file and password shares one handle for the
// whole run.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

#include "studydb/connection_string.h"

struct sqlite3;

namespace ardeno::studydb {

class DatabaseHandle {
 public:
  ~DatabaseHandle();
  DatabaseHandle(const DatabaseHandle&) = delete;
  DatabaseHandle& operator=(const DatabaseHandle&) = delete;

  sqlite3* get() const { return db_; }

  // Opens the file and checks the password by reading it. With `create` a missing
  // file is made; without it a missing file fails. Throws ardeno::Error with the
  // engine's number and a description that names the file and where the password
  // came from, and ends with the engine's own words; it never holds the password.
  static std::unique_ptr<DatabaseHandle> Open(const ConnectionTarget& target, bool create);

 private:
  static std::unique_ptr<DatabaseHandle> OpenUnnamed(const ConnectionTarget& target, bool create);
  explicit DatabaseHandle(sqlite3* db) : db_(db) {}
  // True while the path still names the file this handle has open.
  bool StillNames(const std::string& path) const;

  friend std::shared_ptr<DatabaseHandle> AcquireSharedHandle(const ConnectionTarget& target);

  sqlite3* db_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// The run's handle for this file and password, opened (and keyed) on first use.
// A file replaced since then is opened afresh.
std::shared_ptr<DatabaseHandle> AcquireSharedHandle(const ConnectionTarget& target);

// How many times this process has derived a database key.
std::size_t KeyDerivationCount();

// The engine's last failure on db as an ardeno::Error.
[[noreturn]] void ThrowEngineError(sqlite3* db);

}  // namespace ardeno::studydb
