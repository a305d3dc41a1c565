// The rows of one query, read in full when it is opened (a client-side cursor:
// the record count is exact), and the way new rows are added to a table.
//
//   Recordset sessions;
//   sessions.Open(connection, "SELECT * FROM tbl_DeviceSession WHERE SessionID = 0");
//   sessions.AddNew();
//   sessions.SetField("UniqueName", "20040305190809");
//   sessions.Update();
//   std::int64_t id = sessions.Field("SessionID").AsInteger();  // the key just assigned
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "studydb/connection.h"
#include "studydb/value.h"

namespace ardeno::studydb {

class Recordset {
 public:
  // Runs the query with params bound to its "?" placeholders and keeps every row;
  // the first row is current. Throws ardeno::Error on failure.
  void Open(Connection& connection, const std::string& sql, const Parameters& params = {});
  bool IsOpen() const { return handle_ != nullptr; }
  void Close();

  std::size_t RecordCount() const { return rows_.size(); }
  // Rows the query inserted, updated or deleted (0 for a plain query).
  std::int64_t RowsChanged() const { return rowsChanged_; }
  // True past the last row, and for a set without rows.
  bool Eof() const { return position_ >= rows_.size(); }
  void MoveNext();

  std::size_t FieldCount() const { return columns_.size(); }
  const std::string& FieldName(std::size_t position) const;
  // A field of the current row, by position from 0 or by column name (without
  // regard to case). Throws ardeno::Error when there is no current row or no
  // such field.
  const Value& Field(std::size_t position) const;
  const Value& Field(std::string_view name) const;

  // Starts a new row of the table the query reads; SetField gives its columns,
  // Update stores it and makes it the current row, read back from the database
  // with the key it was assigned and every default filled in.
  void AddNew();
  void SetField(std::string_view name, Value value);
  void Update();

 private:
  struct Column {
    std::string name;
    std::string table;   // the table the column is read from; empty for an expression
    std::string origin;  // the column's name in that table
  };

  std::size_t ColumnIndex(std::string_view name) const;
  const std::string& UpdatableTable() const;

  std::shared_ptr<DatabaseHandle> handle_;
  std::vector<Column> columns_;
  std::vector<std::vector<Value>> rows_;
  std::size_t position_ = 0;
  std::int64_t rowsChanged_ = 0;
  bool adding_ = false;
  std::vector<std::pair<std::size_t, Value>> newRow_;
};

}  // namespace ardeno::studydb
