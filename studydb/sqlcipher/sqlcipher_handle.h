// The study database as an encrypted SQLCipher file, and owning handles of the
// engine's resources: a statement is finalized and a database closed on every
// path, a throw included.
#pragma once

#include <sys/types.h>

#include <memory>

#include "studydb/database_handle.h"
#include "studydb/key_settings.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ardeno::studydb {

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const;
};
using OwnedStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct DatabaseCloser {
  void operator()(sqlite3* db) const;
};
using OwnedDatabase = std::unique_ptr<sqlite3, DatabaseCloser>;

class SqlCipherHandle : public DatabaseHandle {
 public:
  // Opens the file and checks the password by reading it, with the current key
  // settings and then the earlier ones. With `create` a missing file is made;
  // without it a missing file fails.
  static std::unique_ptr<SqlCipherHandle> Open(const ConnectionTarget& target, bool create);
  // The same with one set of key settings only.
  static std::unique_ptr<SqlCipherHandle> Open(const ConnectionTarget& target, bool create,
                                               KeySettings settings);

  const Engine& engine() const override;
  std::unique_ptr<Cursor> Run(const std::string& sql, const Parameters& params) override;
  void RunScript(const std::string& script) override;
  void BeginTransaction() override;
  bool InTransaction() const override;
  std::int64_t LastInsertedKey() override;
  std::vector<Value> InsertAndReadBack(const std::string& table,
                                       const std::vector<std::string>& columns,
                                       const Parameters& values,
                                       const std::vector<std::string>& readColumns) override;
  bool StillCurrent() const override;
  UnitWriter MakeUnitWriter() override;

  sqlite3* get() const { return db_.get(); }
  // The key settings the file opened with.
  KeySettings keySettings() const { return keySettings_; }
  bool KeyedWithEarlierSettings() const override {
    return keySettings_ == KeySettings::Earlier;
  }

 private:
  SqlCipherHandle(OwnedDatabase db, std::string path)
      : db_(std::move(db)), path_(std::move(path)) {}

  OwnedDatabase db_;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  KeySettings keySettings_ = KeySettings::Current;
};

// The engine's last failure on db as an ardeno::Error.
[[noreturn]] void ThrowEngineError(sqlite3* db);

}  // namespace ardeno::studydb
