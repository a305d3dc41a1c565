// Rows into a table of the server with COPY FROM STDIN, the server's fastest
// way in: the rows go out in large pieces and the server parses them without
// a statement per row.
#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "studydb/postgresql/postgres_handle.h"
#include "studydb/postgresql/postgres_results.h"

namespace ardeno::studydb {

namespace {

// Pieces far larger than a row, far smaller than the rows of a diary.
constexpr std::size_t kPieceBytes = 256 * 1024;

void Check(pg_conn* connection, int sent) {
  if (sent != 1) ThrowServerError(connection, TrimmedMessage(PQerrorMessage(connection)));
}

// The row (from 0) the server names in the refusal's context, "COPY table, line
// N" counting from 1; nullopt when it names none.
std::optional<std::size_t> RefusedRow(const PGresult* result) {
  const char* context = PQresultErrorField(result, PG_DIAG_CONTEXT);
  if (!context) return std::nullopt;
  const std::string text = context;
  const std::size_t copy = text.rfind("COPY ");
  if (copy == std::string::npos) return std::nullopt;
  const std::size_t line = text.find(", line ", copy);
  if (line == std::string::npos) return std::nullopt;
  const long number = std::strtol(text.c_str() + line + 7, nullptr, 10);
  if (number < 1) return std::nullopt;
  return static_cast<std::size_t>(number - 1);
}

}  // namespace

void CopyRows::Separate() {
  if (rowBegun_) text_ += '\t';
  rowBegun_ = true;
}

CopyRows& CopyRows::Text(std::string_view text) {
  Separate();
  // As a text parameter, the value ends at a NUL.
  text = text.substr(0, text.find('\0'));
  constexpr std::string_view kEscaped = "\\\n\r\t";
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t special = std::min(text.find_first_of(kEscaped, from), text.size());
    text_.append(text.substr(from, special - from));
    if (special == text.size()) break;
    switch (text[special]) {
      case '\n': text_ += "\\n"; break;
      case '\r': text_ += "\\r"; break;
      case '\t': text_ += "\\t"; break;
      default: text_ += "\\\\";
    }
    from = special + 1;
  }
  return *this;
}

CopyRows& CopyRows::Number(std::int64_t number) {
  Separate();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text_.append(digits, end);
  return *this;
}

CopyRows& CopyRows::Time(const DateTime& when) {
  Separate();
  if (lastTime_ != when) {
    lastTime_ = when;
    lastTimeText_ = Value(when).ToText();
  }
  text_ += lastTimeText_;
  return *this;
}

CopyRows& CopyRows::Null() {
  Separate();
  text_ += "\\N";
  return *this;
}

void CopyRows::EndRow() {
  text_ += '\n';
  rowBegun_ = false;
  ++count_;
}

std::vector<std::int64_t> PostgresHandle::NewKeys(const std::string& table,
                                                  const std::string& column, std::size_t count) {
  std::vector<std::int64_t> keys;
  if (count == 0) return keys;
  keys.reserve(count);
  // The sequence is looked up once, not for every key.
  const auto cursor = Run(
      "SELECT nextval((SELECT pg_get_serial_sequence(?, ?)::regclass)) "
      "FROM generate_series(1, ?)",
      {table, column, static_cast<std::int64_t>(count)});
  while (cursor->Step()) keys.push_back(cursor->ColumnValue(0).AsInteger());
  return keys;
}

void PostgresHandle::StartCopy(const std::string& table, const std::string& columns,
                               const CopyRows& rows) {
  if (rows.empty()) return;
  staged_.reset();
  if (RowSecurityApplies(table)) staged_ = StagedCopy{table, columns, StageFor(table, columns)};
  const std::string target = staged_ ? staged_->stage : table;
  Result started(PQexec(get(), ("COPY " + target + " (" + columns + ") FROM STDIN").c_str()));
  if (!started || PQresultStatus(started.get()) != PGRES_COPY_IN) {
    CheckedResult(get(), started.release());
    ThrowServerError(get(), "The server did not take the rows of " + table);
  }
  const std::string& text = rows.text();
  for (std::size_t from = 0; from < text.size(); from += kPieceBytes) {
    const std::size_t size = std::min(kPieceBytes, text.size() - from);
    Check(get(), PQputCopyData(get(), text.data() + from, static_cast<int>(size)));
  }
  Check(get(), PQputCopyEnd(get(), nullptr));
}

std::optional<PostgresHandle::Refusal> PostgresHandle::FinishCopy(const CopyRows& rows) {
  if (rows.empty()) return std::nullopt;
  Result last;
  while (PGresult* result = PQgetResult(get())) last.reset(result);
  if (!last) ThrowServerError(get(), TrimmedMessage(PQerrorMessage(get())));
  if (PQresultStatus(last.get()) == PGRES_COMMAND_OK) {
    return staged_ ? InsertStaged(*staged_) : std::nullopt;
  }
  const std::optional<std::size_t> row = RefusedRow(last.get());
  if (!row || *row >= rows.size() || PQstatus(get()) == CONNECTION_BAD) {
    ThrowServerError(get(), FailureOf(last.get()));
  }
  const char* state = PQresultErrorField(last.get(), PG_DIAG_SQLSTATE);
  const char* named = PQresultErrorField(last.get(), PG_DIAG_TABLE_NAME);
  return Refusal{*row, FailureOf(last.get()), state ? state : "", named ? named : ""};
}

}  // namespace ardeno::studydb
