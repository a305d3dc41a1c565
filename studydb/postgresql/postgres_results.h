// What the PostgreSQL handle and its copies share: the server's results held
// and checked, and the values sent as text.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "studydb/value.h"

namespace ardeno::studydb {

// The number an ADO provider gives to a failure it reports from the server.
inline constexpr std::int32_t kErrServer = static_cast<std::int32_t>(0x80004005u);

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The text without the line breaks and blanks the server ends it with.
std::string TrimmedMessage(const char* message);

// Throws ardeno::Error with the description, or ConnectionLost when the
// connection is gone.
[[noreturn]] void ThrowServerError(pg_conn* connection, const std::string& description);

// The server's one-line description of a failed result, without its position
// and hints, which would repeat the statement.
std::string FailureOf(const PGresult* result);

// The result when it is a success; otherwise throws as ThrowServerError.
Result CheckedResult(pg_conn* connection, PGresult* raw);

// A value of a row as the layer reads it: a number for the server's numeric
// types, a Boolean for a Yes/No column (a whole number) and for bool, else text.
bool IsWholeNumber(unsigned type);
Value ServerValue(const PGresult* result, int row, int column, bool yesNo);

// The values as the server takes them: text, a null pointer for Null.
struct ParameterTexts {
  explicit ParameterTexts(const Parameters& params);
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};

}  // namespace ardeno::studydb
