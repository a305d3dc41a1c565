// The rows of one query, held in full, and adding rows to a table.
#include "studydb/recordset.h"


#include <algorithm>
#include <cctype>

#include "platform/ascii_case.h"
#include "platform/error.h"
#include "studydb/database_handle.h"
#include "studydb/statement.h"

namespace ardeno::studydb {

namespace {

// Holds a query's result entirely in memory: Open steps the statement to its end, and from then on
// moving and reading fields use position_ and rows_ without going back to the database. Adding a
// row takes AddNew, then SetField, then Update, in that order. The pending values wait in newRow_,
// apart from the stored rows, until Update inserts them through the shared handle_. Misuse is
// reported by throwing Error with one of these codes.
constexpr std::int32_t kErrNoSuchField = 3265;
constexpr std::int32_t kErrNoCurrentRecord = 3021;
constexpr std::int32_t kErrNotAllowed = 3219;
constexpr std::int32_t kErrNotUpdatable = 3251;
constexpr std::int32_t kErrObjectClosed = 3704;

[[noreturn]] void ThrowNoSuchField() {
  throw Error(kErrNoSuchField,
              "Item cannot be found in the collection corresponding to the requested name or "
              "ordinal.");
}

[[noreturn]] void ThrowNoCurrentRecord() {
  throw Error(kErrNoCurrentRecord,
              "Either BOF or EOF is True, or the current record has been deleted. Requested "
              "operation requires a current record.");
}

[[noreturn]] void ThrowNotAllowed() {
  throw Error(kErrNotAllowed, "Operation is not allowed in this context.");
}

std::vector<Value> ReadRow(const Statement& statement, std::size_t columns) {
  std::vector<Value> row;
  row.reserve(columns);
  for (std::size_t i = 0; i < columns; ++i) {
    row.push_back(statement.ColumnValue(static_cast<int>(i)));
  }
  return row;
}

}  // namespace

void Recordset::Open(Connection& connection, const std::string& sql, const Parameters& params) {
  // Everything below is read into locals and moved in at the end, so a query that fails partway
  // leaves the set closed and empty, not holding a mix of old and new rows.
  Close();
  const std::shared_ptr<DatabaseHandle>& handle = connection.handle();
  Statement statement(*handle, sql, params);
  std::vector<Column> columns;
  for (int i = 0; i < statement.ColumnCount(); ++i) {
    columns.push_back(
        {statement.ColumnName(i), statement.ColumnTable(i), statement.ColumnOrigin(i)});
  }
  std::vector<std::vector<Value>> rows;
  while (statement.Step()) rows.push_back(ReadRow(statement, columns.size()));
  // Read after the loop has stepped the statement to its end, since an INSERT, UPDATE or DELETE
  // does its work while stepping.
  rowsChanged_ = statement.RowsChanged();
  handle_ = handle;
  columns_ = std::move(columns);
  rows_ = std::move(rows);
}

void Recordset::Close() {
  handle_.reset();
  columns_.clear();
  rows_.clear();
  position_ = 0;
  rowsChanged_ = 0;
  adding_ = false;
  newRow_.clear();
}

void Recordset::MoveNext() {
  if (Eof()) ThrowNoCurrentRecord();
  ++position_;
}

const std::string& Recordset::FieldName(std::size_t position) const {
  if (position >= columns_.size()) ThrowNoSuchField();
  return columns_[position].name;
}

const Value& Recordset::Field(std::size_t position) const {
  if (position >= columns_.size()) ThrowNoSuchField();
  if (Eof()) ThrowNoCurrentRecord();
  return rows_[position_][position];
}

const Value& Recordset::Field(std::string_view name) const { return Field(ColumnIndex(name)); }

std::size_t Recordset::ColumnIndex(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (EqualsIgnoringAsciiCase(columns_[i].name, name)) return i;
  }
  ThrowNoSuchField();
}

// Rows can be added when every column is read straight from one table.
const std::string& Recordset::UpdatableTable() const {
  if (!handle_) {
    throw Error(kErrObjectClosed, "Operation is not allowed when the object is closed.");
  }
  // all_of is true for an empty list, so a statement without columns has to be turned away first.
  // A single expression such as count(*), which has no table or origin, makes the whole set
  // read-only.
  const bool oneTable =
      !columns_.empty() && std::all_of(columns_.begin(), columns_.end(), [&](const Column& c) {
        return !c.table.empty() && !c.origin.empty() && c.table == columns_.front().table;
      });
  if (!oneTable) {
    throw Error(kErrNotUpdatable,
                "Current Recordset does not support updating. This may be a limitation of the "
                "provider, or of the selected locktype.");
  }
  return columns_.front().table;
}

void Recordset::AddNew() {
  // Called only for its checks: a closed or joined set throws here, before a pending row is
  // started or discarded.
  UpdatableTable();
  adding_ = true;
  newRow_.clear();
}

void Recordset::SetField(std::string_view name, Value value) {
  if (!adding_) ThrowNotAllowed();
  const std::size_t column = ColumnIndex(name);
  // A column set twice keeps the last value, so the insert names it once.
  for (auto& [index, stored] : newRow_) {
    if (index == column) {
      stored = std::move(value);
      return;
    }
  }
  newRow_.emplace_back(column, std::move(value));
}

void Recordset::Update() {
  if (!adding_) ThrowNotAllowed();
  const std::string table = UpdatableTable();
  std::vector<std::string> names;
  Parameters values;
  for (const auto& [index, value] : newRow_) {
    // The table's own column name, not the result's: for SELECT Item AS i, SetField takes "i" and
    // the insert writes Item.
    names.push_back(columns_[index].origin);
    values.push_back(value);
  }
  std::vector<std::string> readColumns;
  for (const Column& column : columns_) readColumns.push_back(column.origin);
  // A throw here leaves adding_ and newRow_ as they were, so the values stay pending. readColumns
  // follows the order of columns_, which makes the returned row line up with Field's positions.
  std::vector<Value> stored = handle_->InsertAndReadBack(table, names, values, readColumns);
  adding_ = false;
  newRow_.clear();
  rows_.push_back(std::move(stored));
  position_ = rows_.size() - 1;
}

}  // namespace ardeno::studydb
