// What the PostgreSQL handle and its copies share.
#include "studydb/postgresql/postgres_results.h"

#include <cstdlib>

#include "studydb/database_handle.h"

namespace ardeno::studydb {

// Turns libpq results into the layer's values or exceptions, and parameters into the text pointers
// libpq sends. CheckedResult takes ownership of a raw result and passes failures to
// ThrowServerError, which picks the exception from the connection's state. ServerValue chooses the
// kind of value from the column's type number, and ParameterTexts keeps the strings its pointers
// refer to.
std::string TrimmedMessage(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

void ThrowServerError(pg_conn* connection, const std::string& description) {
  const std::string text = description.empty() ? "The server reported a failure" : description;
  if (connection && PQstatus(connection) == CONNECTION_BAD) {
    throw ConnectionLost(kErrServer, "The connection to the study database was lost: " +
                                         text.substr(0, text.find('\n')));
  }
  throw Error(kErrServer, text);
}

std::string FailureOf(const PGresult* result) {
  // An error libpq raises itself may carry no primary field, so the whole message stands in.
  const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
  return TrimmedMessage(primary ? primary : PQresultErrorMessage(result));
}

Result CheckedResult(pg_conn* connection, PGresult* raw) {
  // Owned before any check, so a throw below still clears it.
  Result result(raw);
  if (!result) ThrowServerError(connection, TrimmedMessage(PQerrorMessage(connection)));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    ThrowServerError(connection, FailureOf(result.get()));
  }
  return result;
}

namespace {

// Type numbers PostgreSQL fixes for its built-in types, compared with what PQftype returns.
constexpr unsigned kBoolOid = 16;
constexpr unsigned kInt8Oid = 20;
constexpr unsigned kInt2Oid = 21;
constexpr unsigned kInt4Oid = 23;
constexpr unsigned kFloat4Oid = 700;
constexpr unsigned kFloat8Oid = 701;
constexpr unsigned kNumericOid = 1700;

}  // namespace

bool IsWholeNumber(unsigned type) {
  return type == kInt2Oid || type == kInt4Oid || type == kInt8Oid;
}

Value ServerValue(const PGresult* result, int row, int column, bool yesNo) {
  // Tested first because libpq gives a Null field as an empty string, which would otherwise read
  // as text or 0.
  if (PQgetisnull(result, row, column)) return Value();
  const std::string text(PQgetvalue(result, row, column),
                         static_cast<std::size_t>(PQgetlength(result, row, column)));
  const unsigned type = PQftype(result, column);
  if (type == kBoolOid) return Value(text == "t");
  if (IsWholeNumber(type)) {
    const std::int64_t number = std::strtoll(text.c_str(), nullptr, 10);
    if (yesNo) return Value(number != 0);
    return Value(number);
  }
  if (type == kFloat4Oid || type == kFloat8Oid || type == kNumericOid) {
    return Value(std::strtod(text.c_str(), nullptr));
  }
  return Value(text);
}

namespace {

std::string ParameterText(const Value& value) {
  // The server reads "1" and "0" for whole-number and bool columns alike; an integer column would
  // refuse "true".
  if (value.kind() == Value::Kind::Boolean) return value.AsBoolean() ? "1" : "0";
  return value.ToText();
}

}  // namespace

ParameterTexts::ParameterTexts(const Parameters& params) {
  texts.reserve(params.size());
  for (const Value& value : params) {
    // Null still takes a slot, so texts and pointers share one index.
    texts.push_back(value.IsNull() ? std::string() : ParameterText(value));
  }
  // Pointers are taken once texts is complete, since a growing vector could move its strings. They
  // stay valid only while this object's texts live unchanged.
  for (std::size_t i = 0; i < params.size(); ++i) {
    pointers.push_back(params[i].IsNull() ? nullptr : texts[i].c_str());
  }
}

}  // namespace ardeno::studydb
