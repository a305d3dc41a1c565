// One SQL statement with its values bound, stepped row by row, on whichever
// kind of study database the handle opened.
#pragma once

#include <memory>
#include <string>

#include "studydb/database_handle.h"
#include "studydb/value.h"

namespace ardeno::studydb {

class Statement {
 public:
  // Prepares exactly one statement and binds params to its "?" placeholders in
  // order. Throws ardeno::Error for a statement the database rejects, for text
  // after the statement and for a number of values that does not match the
  // placeholders.
  Statement(DatabaseHandle& handle, const std::string& sql, const Parameters& params)
      : cursor_(handle.Run(sql, params)) {}
  // A query whose rows are read once, in order, streamed from the database
  // (DatabaseHandle::Stream): no other statement may run on the handle until
  // it is stepped to its end or let go.
  struct Streamed {};
  Statement(DatabaseHandle& handle, const std::string& sql, const Parameters& params, Streamed)
      : cursor_(handle.Stream(sql, params)) {}

  // Runs to the next row; false when there is none. Throws ardeno::Error on failure.
  bool Step() { return cursor_->Step(); }
  int ColumnCount() const { return cursor_->ColumnCount(); }
  std::string ColumnName(int column) const { return cursor_->ColumnName(column); }
  // The table and column a result column is read from; empty for an expression.
  std::string ColumnTable(int column) const { return cursor_->ColumnTable(column); }
  std::string ColumnOrigin(int column) const { return cursor_->ColumnOrigin(column); }
  // The current row's value; a Yes/No column comes back as a Boolean.
  Value ColumnValue(int column) const { return cursor_->ColumnValue(column); }
  // Runs the statement again with other values; it is prepared only once.
  void Rebind(const Parameters& params) { cursor_->Rebind(params); }
  // Ends the current run, releasing what it holds; the values stay bound.
  void Reset() { cursor_->Reset(); }
  // Rows the statement changed, once it has run to its end.
  std::int64_t RowsChanged() const { return cursor_->RowsChanged(); }

 private:
  std::unique_ptr<Cursor> cursor_;
};

}  // namespace ardeno::studydb
