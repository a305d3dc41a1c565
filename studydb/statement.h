// One prepared SQL statement with its values bound, stepped row by row.
#pragma once

#include <memory>
#include <string>

#include "studydb/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ardeno::studydb {

class Statement {
 public:
  // Prepares exactly one statement and binds params to its "?" placeholders in
  // order. Throws ardeno::Error for a statement the engine rejects, for text after
  // the statement and for a number of values that does not match the placeholders.
  Statement(sqlite3* db, const std::string& sql, const Parameters& params);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Makes the statement ready to run again with other values, so that a
  // statement run many times is prepared once. Throws as the constructor does.
  void Rebind(const Parameters& params);
  // Ends the current run, releasing what it holds; the values stay bound.
  void Reset();

  // Runs to the next row; false when there is none. Throws ardeno::Error on failure.
  bool Step();

  int ColumnCount() const;
  std::string ColumnName(int column) const;
  // The table and column a result column is read from; empty for an expression.
  std::string ColumnTable(int column) const;
  std::string ColumnOrigin(int column) const;
  // The current row's value; a column declared BOOLEAN comes back as a Boolean.
  Value ColumnValue(int column) const;

 private:
  void BindAll(const Parameters& params);

  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const;
  };

  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

}  // namespace ardeno::studydb
