// One prepared SQL statement with its values bound.
#include "studydb/statement.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "platform/error.h"
#include "studydb/database_handle.h"

namespace ardeno::studydb {

namespace {

// Takes one engine statement from SQL text to row values. The constructor prepares the text,
// refuses a second statement after it and binds the values, so a constructed object is ready for
// Step; the Column methods then read the row Step stopped on. Rebind starts over with other values
// without preparing again. Text that holds no statement, such as a lone comment, leaves statement_
// null, which counts as no placeholders, no columns and no rows.
std::string TextOrEmpty(const char* text) { return text ? text : ""; }

// An expression has no declared type: the null becomes empty text and matches neither name. Case
// does not matter, so "Boolean" matches.
bool DeclaredBoolean(const char* declaredType) {
  std::string type = TextOrEmpty(declaredType);
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return type == "BOOLEAN" || type == "BOOL";
}

// A statement text is one statement; anything but blanks, comments and ";" after
// it would silently not run.
void RejectTrailingStatement(sqlite3* db, const char* tail) {
  sqlite3_stmt* next = nullptr;
  const char* rest = tail;
  while (rest && *rest) {
    // Blanks and comments alone give SQLITE_OK with next still null and move rest to the end,
    // which ends the loop. Text that does not parse throws the engine's own error, not the one
    // below.
    if (sqlite3_prepare_v2(db, rest, -1, &next, &rest) != SQLITE_OK) ThrowEngineError(db);
    if (next) {
      sqlite3_finalize(next);
      throw Error(SQLITE_ERROR, "Characters found after end of SQL statement.");
    }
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
      const std::string text = value.ToText();
      // The local text is gone once this returns, so SQLITE_TRANSIENT has the engine take its own
      // copy.
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
  return SQLITE_MISUSE;
}

}  // namespace

void Statement::Finalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

Statement::Statement(sqlite3* db, const std::string& sql, const Parameters& params) : db_(db) {
  // The length passed to the engine is the size plus one, as an int: a text of INT_MAX - 1 bytes
  // is the longest that fits.
  if (sql.size() >= static_cast<std::size_t>(INT_MAX)) {
    throw Error(SQLITE_TOOBIG, sqlite3_errstr(SQLITE_TOOBIG));
  }
  const char* tail = nullptr;
  sqlite3_stmt* prepared = nullptr;
  const int result =
      sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()) + 1, &prepared, &tail);
  // Owned before anything below can throw: a throwing constructor does not run ~Statement, but the
  // member is still destroyed and finalizes the statement.
  statement_.reset(prepared);
  if (result != SQLITE_OK) ThrowEngineError(db_);
  RejectTrailingStatement(db_, tail);
  BindAll(params);
}

void Statement::Reset() {
  if (statement_) sqlite3_reset(statement_.get());
}

void Statement::Rebind(const Parameters& params) {
  // The engine refuses to bind while a statement is in mid-run, so the reset comes first. If the
  // count of params is then wrong, the old values are already cleared.
  Reset();
  if (statement_) sqlite3_clear_bindings(statement_.get());
  BindAll(params);
}

void Statement::BindAll(const Parameters& params) {
  const int placeholders = statement_ ? sqlite3_bind_parameter_count(statement_.get()) : 0;
  // The engine would read an unbound placeholder as NULL without complaint, so two placeholders
  // with one value must fail here.
  if (static_cast<std::size_t>(placeholders) != params.size()) {
    throw Error(SQLITE_RANGE, "The statement has " + std::to_string(placeholders) +
                                  " placeholders but " + std::to_string(params.size()) +
                                  " values were given");
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (Bind(statement_.get(), static_cast<int>(i + 1), params[i]) != SQLITE_OK) {
      ThrowEngineError(db_);
    }
  }
}

Statement::~Statement() = default;

bool Statement::Step() {
  if (!statement_) return false;
  const int result = sqlite3_step(statement_.get());
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  ThrowEngineError(db_);
}

int Statement::ColumnCount() const {
  return statement_ ? sqlite3_column_count(statement_.get()) : 0;
}

std::string Statement::ColumnName(int column) const {
  return TextOrEmpty(sqlite3_column_name(statement_.get(), column));
}

std::string Statement::ColumnTable(int column) const {
  return TextOrEmpty(sqlite3_column_table_name(statement_.get(), column));
}

std::string Statement::ColumnOrigin(int column) const {
  return TextOrEmpty(sqlite3_column_origin_name(statement_.get(), column));
}

Value Statement::ColumnValue(int column) const {
  switch (sqlite3_column_type(statement_.get(), column)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: {
      const sqlite3_int64 number = sqlite3_column_int64(statement_.get(), column);
      // The engine stores booleans as integers, so only the column's declared type tells them
      // apart; COUNT(*) has none and stays an integer.
      if (DeclaredBoolean(sqlite3_column_decltype(statement_.get(), column))) {
        return Value(number != 0);
      }
      return Value(number);
    }
    case SQLITE_FLOAT: return Value(sqlite3_column_double(statement_.get(), column));
    default: {
      const auto* text =
          reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
      // Asked for after the text, because reading the text may convert the value and change its
      // byte count.
      const int size = sqlite3_column_bytes(statement_.get(), column);
      return Value(std::string(text ? text : "", static_cast<std::size_t>(size)));
    }
  }
}

}  // namespace ardeno::studydb
