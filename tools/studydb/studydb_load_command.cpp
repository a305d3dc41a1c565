// ardeno studydb load FILE SCRIPT.sql: runs a script of many statements in one
// transaction, so a script that fails halfway changes nothing.
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>

#include "platform/error.h"
#include "platform/palm_file_io.h"
#include "studydb/connection.h"
#include "studydb/database_handle.h"
#include "studydb/sqlcipher_handle.h"
#include "tools/studydb/study_password.h"
#include "tools/studydb/studydb_command.h"

namespace ardeno::tools {

namespace {

// The line of a statement's first word.
long LineOf(const std::string& script, const char* start) {
  const char* at = start + std::strspn(start, " \t\r\n");
  return 1 + std::count(script.c_str(), at, '\n');
}

[[noreturn]] void Fail(const std::string& path, const std::string& script, const char* start,
                       const std::string& description) {
  throw Error(kErrRunTime, path + " line " + std::to_string(LineOf(script, start)) + ": " +
                               description + "; nothing was changed");
}

// A statement that would end or nest the load's own transaction.
bool ControlsTransaction(sqlite3_stmt* statement) {
  const std::string sql = sqlite3_sql(statement);
  std::string word;
  for (std::size_t i = sql.find_first_not_of(" \t\r\n");
       i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i) {
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
  }
  return word == "BEGIN" || word == "COMMIT" || word == "END" || word == "ROLLBACK";
}

struct LoadCount {
  int statements = 0;
  int rowsChanged = 0;
};

// Runs every statement; throws naming the statement's line on the first failure.
LoadCount RunScript(sqlite3* db, const std::string& path, const std::string& script) {
  LoadCount count;
  const int changesBefore = sqlite3_total_changes(db);
  const char* next = script.c_str();
  while (*next) {
    const char* start = next;
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, start, -1, &statement, &next);
    if (result == SQLITE_OK && statement && ControlsTransaction(statement)) {
      sqlite3_finalize(statement);
      Fail(path, script, start,
           "leave BEGIN, COMMIT and ROLLBACK out: load runs the whole script as one transaction");
    }
    if (result == SQLITE_OK && statement) {
      while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
      }
      if (result == SQLITE_DONE) result = SQLITE_OK;
      ++count.statements;
    }
    if (result != SQLITE_OK) {
      const std::string description = sqlite3_errmsg(db);
      sqlite3_finalize(statement);
      Fail(path, script, start, description);
    }
    sqlite3_finalize(statement);
  }
  count.rowsChanged = sqlite3_total_changes(db) - changesBefore;
  return count;
}

}  // namespace

int StudyDbLoadCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {kPasswordFileOption});
  if (parsed.positional.size() != 2 || parsed.hasSeparator) {
    throw UsageError("load takes a FILE and a SCRIPT");
  }
  const std::string& database = parsed.positional[0];
  const std::string& path = parsed.positional[1];
  const platform::Bytes bytes = platform::ReadFileBytes(path);
  const std::string script(bytes.begin(), bytes.end());

  studydb::Connection connection;
  connection.Open(StudyTarget(database, ResolveStudyPassword(parsed, database)));
  auto* file = dynamic_cast<studydb::SqlCipherHandle*>(connection.handle().get());
  connection.BeginTrans();
  LoadCount count;
  try {
    if (file) {
      count = RunScript(file->get(), path, script);
    } else {
      // A server runs the script as it stands and counts nothing for it.
      connection.ExecuteScript(script);
    }
  } catch (...) {
    connection.RollbackTrans();
    throw;
  }
  connection.CommitTrans();
  if (!file) {
    std::cout << "loaded " << path << " into the server's database\n";
    return 0;
  }
  std::cout << "loaded " << path << ": " << count.statements
            << (count.statements == 1 ? " statement, " : " statements, ") << count.rowsChanged
            << (count.rowsChanged == 1 ? " row" : " rows") << " changed\n";
  return 0;
}

}  // namespace ardeno::tools
