// The study database's location and the two small routines through which most
// of the program talks to it. The routines report their own failures (a message
// box and a record in the SQL error log) and never pass an error on.
#pragma once

#include <string>

#include "studydb/connection.h"
#include "studydb/value.h"

namespace ardeno::studydb {

inline constexpr const char* kPreferredDatabaseFile = "ARDENO.2.0.0.5.cldf";
inline constexpr const char* kFallbackDatabaseFile = "ARDENO.cldf";

// The connection string of the study database: the server that the database_url
// setting names when it is set (debug mode then changes only where protocol
// documents are found); else the file in the program folder, or in the
// debug folder setting when the program folder's path contains "Projects"; the
// first time that happens in a run (debugMode still false) it sets debugMode and
// shows "Debug mode ON". The empty text after a failure, which has been shown.
std::string GetConnectionString(bool& debugMode);

// What a query's first value came to. An outcome value: a failure (shown and
// logged as GetSqlResult does) and a query without rows are told apart.
struct FirstValue {
  enum class Found { Value, NoRow, Failed };
  Found found = Found::NoRow;
  std::string text;  // the value as GetSqlResult gives it; empty unless found

  bool failed() const { return found == Found::Failed; }
};

// The first column of the first row of the query, as GetSqlResult gives it, with
// what was found.
FirstValue QueryFirstValue(Connection& connection, const std::string& sql,
                           const Parameters& values = {});

// The first column of the first row of the query as text: a number (or text that
// reads as one) as plain decimal with a leading blank or "-", anything else as
// its text. The empty text when the query has no row, when sql is empty (the
// connection is not used) and after a failure.
std::string GetSqlResult(Connection& connection, const std::string& sql,
                         const Parameters& values = {});

// Runs one statement, in a transaction of its own when useTransaction is set
// (rolled back on failure). True when it ran or sql is only blanks; false after a
// failure.
bool ExecuteSql(Connection& connection, const std::string& sql, bool useTransaction = false,
                const Parameters& values = {});

}  // namespace ardeno::studydb
