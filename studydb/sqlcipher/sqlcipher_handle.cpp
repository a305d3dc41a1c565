// Open, keyed SQLCipher files and the statements run on them.
#define SQLITE_HAS_CODEC 1
#include "studydb/sqlcipher/sqlcipher_handle.h"

#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "platform/error.h"
#include "studydb/insert_text.h"
#include "studydb/key_settings.h"
#include "studydb/sqlcipher/file_unit_writer.h"
#include "studydb/sqlcipher/sqlcipher_engine.h"
#include "studydb/sqlcipher/study_file_guard.h"

namespace ardeno::studydb {

namespace {

// How long a writer waits for another conduit's transaction on the same file.
constexpr int kBusyTimeoutMs = 60000;

// SQLite gives a null pointer where a result column is an expression, and building a std::string
// from null is undefined behaviour.
std::string TextOrEmpty(const char* text) { return text ? text : ""; }

// SQLite has no Boolean storage class, so the column's declaration is the only sign of one. An
// expression has no declared type and yields false here, so its 0 or 1 stays an integer.
bool DeclaredBoolean(const char* declaredType) {
  std::string type = TextOrEmpty(declaredType);
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return type == "BOOLEAN" || type == "BOOL";
}

// Must run before the first read of the file. An empty password sets no key at all.
void ApplyKey(sqlite3* db, const std::string& password, KeySettings settings) {
  if (password.empty()) return;
  CountKeyDerivation();
  if (sqlite3_key(db, password.data(), static_cast<int>(password.size())) != SQLITE_OK) {
    ThrowEngineError(db);
  }
  // The settings follow the key and precede the first read, because SQLCipher derives the key only
  // when it first needs a page.
  if (sqlite3_exec(db, KeySettingsSql(settings, "main").c_str(), nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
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
  // sqlite_master is there even in a new, empty database, so the probe needs no study table; only
  // success counts, not the number.
  if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    ThrowEngineError(db);
  }
}

// A statement text is one statement; anything but blanks, comments and ";" after
// it would silently not run.
void RejectTrailingStatement(sqlite3* db, const char* tail) {
  const char* rest = tail;
  // Blanks and comments prepare to a null statement and move rest forward. After "SELECT 1; --
  // note" the loop reaches the end quietly; after "SELECT 1; DELETE FROM t" the DELETE is
  // prepared, never stepped, and refused.
  while (rest && *rest) {
    sqlite3_stmt* prepared = nullptr;
    const int result = sqlite3_prepare_v2(db, rest, -1, &prepared, &rest);
    const OwnedStatement next(prepared);
    if (result != SQLITE_OK) ThrowEngineError(db);
    if (next) throw Error(SQLITE_ERROR, "Characters found after end of SQL statement.");
  }
}

int Bind(sqlite3_stmt* statement, int index, const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null: return sqlite3_bind_null(statement, index);
    case Value::Kind::Integer: return sqlite3_bind_int64(statement, index, value.AsInteger());
    case Value::Kind::Real: return sqlite3_bind_double(statement, index, value.AsReal());
    case Value::Kind::Boolean: return sqlite3_bind_int(statement, index, value.AsBoolean() ? 1 : 0);
    case Value::Kind::Text:
    case Value::Kind::DateTime: {
      // The text lives only to the end of this case, so SQLITE_TRANSIENT makes SQLite take its own
      // copy.
      const std::string text = value.ToText();
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
  return SQLITE_MISUSE;
}

// A prepared statement on a connection that the handle owns, not the cursor. statement_ is null
// when the text held only blanks or comments; such a cursor has no columns and no rows.
class SqlCipherCursor : public Cursor {
 public:
  SqlCipherCursor(sqlite3* db, const std::string& sql, const Parameters& params) : db_(db) {
    // The length is passed as an int with 1 added for the closing nul: 2147483646 bytes still
    // gives 2147483647, one more would overflow.
    if (sql.size() >= static_cast<std::size_t>(INT_MAX)) {
      throw Error(SQLITE_TOOBIG, sqlite3_errstr(SQLITE_TOOBIG));
    }
    const char* tail = nullptr;
    sqlite3_stmt* prepared = nullptr;
    const int result =
        sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()) + 1, &prepared, &tail);
    // Owned before any check can throw, so a trailing statement or a wrong number of values still
    // finalizes it.
    statement_.reset(prepared);
    if (result != SQLITE_OK) ThrowEngineError(db_);
    RejectTrailingStatement(db_, tail);
    BindAll(params);
  }
  SqlCipherCursor(const SqlCipherCursor&) = delete;
  SqlCipherCursor& operator=(const SqlCipherCursor&) = delete;

  void Rebind(const Parameters& params) override {
    if (!statement_) return;
    // SQLite refuses new values on a statement that is still running, so the reset comes before
    // the binding.
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
    changed_ = 0;
    BindAll(params);
  }

  void Reset() override {
    // The result is ignored because sqlite3_reset only repeats the error of the last step, which
    // Step has thrown already.
    if (statement_) sqlite3_reset(statement_.get());
  }

  void BindAll(const Parameters& params) {
    const int placeholders = statement_ ? sqlite3_bind_parameter_count(statement_.get()) : 0;
    // SQLite treats an unbound placeholder as Null, so without this check three placeholders with
    // two values would quietly store a Null.
    if (static_cast<std::size_t>(placeholders) != params.size()) {
      throw Error(SQLITE_RANGE, "The statement has " + std::to_string(placeholders) +
                                    " placeholders but " + std::to_string(params.size()) +
                                    " values were given");
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers placeholders from 1, so params[0] goes to index 1.
      if (Bind(statement_.get(), static_cast<int>(i + 1), params[i]) != SQLITE_OK) {
        ThrowEngineError(db_);
      }
    }
  }

  bool Step() override {
    if (!statement_) return false;
    // Counted around the step: the engine's count of the last change would
    // repeat an earlier statement's for one that changes no rows, such as CREATE.
    // The rows the audit triggers write are not the statement's own: once
    // something changed, the engine's count of direct changes is this statement's.
    const int before = sqlite3_total_changes(db_);
    const int result = sqlite3_step(statement_.get());
    if (sqlite3_total_changes(db_) != before) {
      // An INSERT of 2 rows whose trigger writes one audit row for each raises the total by 4,
      // while sqlite3_changes gives 2, the number kept.
      changed_ = result == SQLITE_DONE ? sqlite3_changes(db_)
                                       : changed_ + sqlite3_total_changes(db_) - before;
    }
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) ThrowEngineError(db_);
    // By default SQLite resets a finished statement by itself, so another Step after this false
    // would run it again, and an INSERT would store its row twice.
    return false;
  }
  int ColumnCount() const override {
    return statement_ ? sqlite3_column_count(statement_.get()) : 0;
  }
  std::string ColumnName(int column) const override {
    return TextOrEmpty(sqlite3_column_name(statement_.get(), column));
  }
  std::string ColumnTable(int column) const override {
    return TextOrEmpty(sqlite3_column_table_name(statement_.get(), column));
  }
  // The column's name in its table, whatever the query calls it: for "SELECT Item AS Answer"
  // ColumnName gives Answer and this gives Item.
  std::string ColumnOrigin(int column) const override {
    return TextOrEmpty(sqlite3_column_origin_name(statement_.get(), column));
  }
  Value ColumnValue(int column) const override {
    // The type is asked for each value, not once for the column, since SQLite lets rows of one
    // column hold different types.
    switch (sqlite3_column_type(statement_.get(), column)) {
      case SQLITE_NULL: return Value();
      case SQLITE_INTEGER: {
        const sqlite3_int64 number = sqlite3_column_int64(statement_.get(), column);
        if (DeclaredBoolean(sqlite3_column_decltype(statement_.get(), column))) {
          return Value(number != 0);
        }
        return Value(number);
      }
      case SQLITE_FLOAT: return Value(sqlite3_column_double(statement_.get(), column));
      default: {
        const auto* text =
            reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
        // Asked after sqlite3_column_text, which may convert the value and so change its size.
        // Using the size also keeps nul bytes inside the text.
        const int size = sqlite3_column_bytes(statement_.get(), column);
        return Value(std::string(text ? text : "", static_cast<std::size_t>(size)));
      }
    }
  }
  std::int64_t RowsChanged() const override { return changed_; }

 private:
  sqlite3* db_;
  OwnedStatement statement_;
  std::int64_t changed_ = 0;
};

void StepToEnd(Cursor& cursor) {
  while (cursor.Step()) continue;
}

}  // namespace

void ThrowEngineError(sqlite3* db) {
  // sqlite3_open_v2 leaves no connection when it cannot allocate one, so there is none to ask for
  // a message.
  if (!db) throw Error(SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
  throw Error(sqlite3_errcode(db), sqlite3_errmsg(db));
}

void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

// sqlite3_close_v2 puts off the real closing until the last statement is finalized, so a cursor
// may be destroyed after its handle.
void DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

// Files are keyed with the current settings; a file made before them opens
// with the earlier ones, tried second, which costs a second derivation only
// for such a file or a wrong password.
std::unique_ptr<SqlCipherHandle> SqlCipherHandle::Open(const ConnectionTarget& target,
                                                       bool create) {
  try {
    return Open(target, create, KeySettings::Current);
  } catch (const Error& failure) {
    // A wrong key shows as SQLITE_NOTADB, so only that is worth a second try. Without a password
    // no key settings apply and the result would be the same.
    if (failure.number() != SQLITE_NOTADB || target.password.empty()) throw;
    try {
      return Open(target, create, KeySettings::Earlier);
    } catch (const Error&) {
      // The caller gets the first failure, whatever went wrong with the earlier settings.
      throw failure;
    }
  }
}

std::unique_ptr<SqlCipherHandle> SqlCipherHandle::Open(const ConnectionTarget& target, bool create,
                                                       KeySettings settings) {
  // Comes before the open because SQLite goes by name and would already have followed a link.
  RequireSafeStudyFile(target.dataSource);
  sqlite3* opened = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int result = sqlite3_open_v2(target.dataSource.c_str(), &opened, flags, nullptr);
  // A failed open usually still yields a connection, which holds the message and must be closed,
  // so it is owned before the result is tested.
  OwnedDatabase owned(opened);
  sqlite3* const db = owned.get();
  std::unique_ptr<SqlCipherHandle> handle(
      new SqlCipherHandle(std::move(owned), target.dataSource));
  if (result != SQLITE_OK) ThrowEngineError(db);
  ApplyKey(db, target.password, settings);
  // Set before the first read and the change of journal mode, as both can meet another process's
  // lock.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  ReadFirstPage(db);
  // Recorded only now that a read has proved the settings right.
  handle->keySettings_ = settings;
  UseWriteAheadLog(db);
  struct stat file {};
  if (::stat(target.dataSource.c_str(), &file) == 0) {
    handle->device_ = file.st_dev;
    handle->inode_ = file.st_ino;
  }
  return handle;
}

// Prepares and binds only; nothing is executed until the cursor is stepped.
std::unique_ptr<Cursor> SqlCipherHandle::Run(const std::string& sql, const Parameters& params) {
  return std::make_unique<SqlCipherCursor>(get(), sql, params);
}

void SqlCipherHandle::RunScript(const std::string& script) {
  // Statements run in turn up to the first failure. Those before it stay done unless the script
  // runs inside a transaction.
  if (sqlite3_exec(get(), script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    ThrowEngineError(get());
  }
}

std::vector<Value> SqlCipherHandle::InsertAndReadBack(const std::string& table,
                                                      const std::vector<std::string>& columns,
                                                      const Parameters& values,
                                                      const std::vector<std::string>& readColumns) {
  StepToEnd(*Run(InsertText(table, columns), values));
  // Reading the row back shows what the table holds, not what was given: the text "5" put in an
  // INTEGER column returns as the number 5. Rows a trigger inserts elsewhere do not disturb the
  // rowid, which SQLite restores when the trigger ends.
  SqlCipherCursor stored(get(),
                         "SELECT " + NameList(readColumns) + " FROM " + QuotedName(table) +
                             " WHERE rowid = ?",
                         {static_cast<std::int64_t>(sqlite3_last_insert_rowid(get()))});
  if (!stored.Step()) throw Error(SQLITE_NOTFOUND, "The row just stored could not be read back.");
  std::vector<Value> row;
  for (int i = 0; i < stored.ColumnCount(); ++i) row.push_back(stored.ColumnValue(i));
  return row;
}

const Engine& SqlCipherHandle::engine() const { return SqlCipherEngine(); }

UnitWriter SqlCipherHandle::MakeUnitWriter() {
  return {std::make_unique<FileUnitWriter>(*this), nullptr, FileUnitWriter::Bound()};
}

// IMMEDIATE takes the write lock at once, waiting up to the busy timeout. A plain BEGIN could read
// first and then fail at its first write because another process had written meanwhile.
void SqlCipherHandle::BeginTransaction() { RunScript("BEGIN IMMEDIATE"); }

// Asks the engine because SQLite rolls back by itself on some errors, such as a full disk, which a
// flag kept here would miss.
bool SqlCipherHandle::InTransaction() const { return !sqlite3_get_autocommit(get()); }

std::int64_t SqlCipherHandle::LastInsertedKey() { return sqlite3_last_insert_rowid(get()); }

// The handle keeps its file open, so the file's inode cannot be reused while it
// lives: another inode at the path means another file.
bool SqlCipherHandle::StillCurrent() const {
  struct stat file {};
  // Inode numbers are unique only within one device, so both must match. A path with no file gives
  // false.
  return ::stat(path_.c_str(), &file) == 0 && file.st_dev == device_ && file.st_ino == inode_;
}

}  // namespace ardeno::studydb
