// What the PostgreSQL handle and its copies share.
#include "studydb/postgresql/postgres_results.h"

#include "studydb/database_handle.h"

namespace ardeno::studydb {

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
  const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
  return TrimmedMessage(primary ? primary : PQresultErrorMessage(result));
}

Result CheckedResult(pg_conn* connection, PGresult* raw) {
  Result result(raw);
  if (!result) ThrowServerError(connection, TrimmedMessage(PQerrorMessage(connection)));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    ThrowServerError(connection, FailureOf(result.get()));
  }
  return result;
}

namespace {

std::string ParameterText(const Value& value) {
  if (value.kind() == Value::Kind::Boolean) return value.AsBoolean() ? "1" : "0";
  return value.ToText();
}

}  // namespace

ParameterTexts::ParameterTexts(const Parameters& params) {
  texts.reserve(params.size());
  for (const Value& value : params) {
    texts.push_back(value.IsNull() ? std::string() : ParameterText(value));
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    pointers.push_back(params[i].IsNull() ? nullptr : texts[i].c_str());
  }
}

}  // namespace ardeno::studydb
