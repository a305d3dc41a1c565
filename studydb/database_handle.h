// An open study database, whichever kind holds it: an encrypted SQLCipher file
// or a PostgreSQL server. Everything the study database layer asks of the
// database goes through this narrow interface, so the routines above it run
// unchanged on every kind; the dialect differences live in the kinds' own
// folders, each with its engine (engine.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "studydb/connection_string.h"
#include "studydb/value.h"

namespace ardeno::studydb {

class Engine;
struct UnitWriter;

// The database went away under the handle (a server stopped or out of reach):
// nothing more can be done on it in this run.
class ConnectionLost : public Error {
 public:
  using Error::Error;
};

// The rows of one running statement, read one at a time.
class Cursor {
 public:
  virtual ~Cursor() = default;
  // Runs to the next row; false when there is none. Throws ardeno::Error on failure.
  virtual bool Step() = 0;
  virtual int ColumnCount() const = 0;
  virtual std::string ColumnName(int column) const = 0;
  // The table and column a result column is read from; empty for an expression.
  virtual std::string ColumnTable(int column) const = 0;
  virtual std::string ColumnOrigin(int column) const = 0;
  // The current row's value; a Yes/No column comes back as a Boolean.
  virtual Value ColumnValue(int column) const = 0;
  // Rows the statement inserted, updated or deleted, once it has run to its end.
  virtual std::int64_t RowsChanged() const = 0;
  // Runs the statement again with other values, so that a statement run many
  // times is prepared once. Throws as Run does.
  virtual void Rebind(const Parameters& params) = 0;
  // Ends the current run, releasing what it holds; the values stay bound.
  virtual void Reset() = 0;
};

class DatabaseHandle {
 public:
  virtual ~DatabaseHandle() = default;
  DatabaseHandle(const DatabaseHandle&) = delete;
  DatabaseHandle& operator=(const DatabaseHandle&) = delete;

  // The kind of database the handle opened.
  virtual const Engine& engine() const = 0;
  // Prepares exactly one statement and binds params to its "?" placeholders in
  // order. Throws ardeno::Error for a statement the database rejects, for text
  // after the statement and for a number of values that does not match.
  virtual std::unique_ptr<Cursor> Run(const std::string& sql, const Parameters& params) = 0;
  // Runs a query whose rows are read once, in order, as Run does, the rows
  // coming from the database as they are stepped to: a large result is never
  // held whole. Until the cursor has stepped past its last row or is let go, no
  // other statement may run on the handle. Rebind starts the query afresh.
  virtual std::unique_ptr<Cursor> Stream(const std::string& sql, const Parameters& params) {
    return Run(sql, params);
  }
  // Runs a script of statements without parameters.
  virtual void RunScript(const std::string& script) = 0;
  // Starts a transaction that writes: on the file the write lock is taken at
  // once, so that a conduit syncing another handheld waits here instead of
  // failing half-way.
  virtual void BeginTransaction() = 0;
  // True while a transaction is open (a failed commit may leave one open).
  virtual bool InTransaction() const = 0;
  // The key the database gave the row this handle inserted last.
  virtual std::int64_t LastInsertedKey() = 0;
  // Stores one row of table and returns the readColumns of the stored row, with
  // the key the database assigned and every default filled in.
  virtual std::vector<Value> InsertAndReadBack(const std::string& table,
                                               const std::vector<std::string>& columns,
                                               const Parameters& values,
                                               const std::vector<std::string>& readColumns) = 0;
  // False once the database this handle opened is no longer the one its target
  // names (a study database file replaced on disk).
  virtual bool StillCurrent() const = 0;
  // The upload's writer of units on this database, in the kind's own way.
  virtual UnitWriter MakeUnitWriter() = 0;
  // True for a file keyed before the current key settings, which gives up its
  // password to a guesser faster; `ardeno studydb rekey` moves it on.
  virtual bool KeyedWithEarlierSettings() const { return false; }
  // Once the added tables, columns and indexes have been made where they can be,
  // later checks on the same database need not probe its catalogues again.
  bool AddedTablesInPlace() const { return addedTablesInPlace_; }
  void NoteAddedTablesInPlace() { addedTablesInPlace_ = true; }

 protected:
  DatabaseHandle() = default;

 private:
  std::atomic<bool> addedTablesInPlace_ = false;
};

// Opens the database the target names, through the engine of its kind; with
// `create` a missing SQLCipher file is made. Throws ardeno::Error whose
// description names the database and where the password came from, and ends
// with the database's own words; it never holds the password.
std::unique_ptr<DatabaseHandle> OpenDatabase(const ConnectionTarget& target, bool create);

// The run's handle for this target, opened on first use and shared by every
// logical connection with the same target. A file replaced since is opened afresh.
std::shared_ptr<DatabaseHandle> AcquireSharedHandle(const ConnectionTarget& target);

// Counts one derivation of a database key from its password, the costly part
// of opening a keyed database.
void CountKeyDerivation();
// How many times this process has derived a database key.
std::size_t KeyDerivationCount();

}  // namespace ardeno::studydb
