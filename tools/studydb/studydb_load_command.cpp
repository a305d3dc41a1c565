// ardeno studydb load FILE SCRIPT.sql: runs a script of many statements in one
// transaction, so a script that fails halfway changes nothing. The statements
// run one by one through the database handle, alike on a file and a server.
#include <cctype>
#include <iostream>

#include "platform/error.h"
#include "platform/palm_file_io.h"
#include "studydb/connection.h"
#include "studydb/database_handle.h"
#include "studydb/sql_scan.h"
#include "tools/studydb/study_password.h"
#include "tools/studydb/studydb_command.h"

namespace ardeno::tools {

namespace {

[[noreturn]] void Fail(const std::string& path, long line, const std::string& description) {
  throw Error(kErrRunTime, path + " line " + std::to_string(line) + ": " + description +
                               "; nothing was changed");
}

// A statement that would end or nest the load's own transaction.
bool ControlsTransaction(const std::string& statement) {
  std::string word;
  for (char c : statement) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return word == "BEGIN" || word == "COMMIT" || word == "END" || word == "ROLLBACK" ||
         word == "START";
}

struct LoadCount {
  int statements = 0;
  std::int64_t rowsChanged = 0;
};

// Runs every statement; throws naming the statement's line on the first failure.
LoadCount RunScript(studydb::DatabaseHandle& handle, const std::string& path,
                    const std::string& script) {
  LoadCount count;
  for (const studydb::ScriptStatement& statement : studydb::SplitScript(script)) {
    if (ControlsTransaction(statement.text)) {
      Fail(path, statement.line,
           "leave BEGIN, COMMIT and ROLLBACK out: load runs the whole script as one transaction");
    }
    try {
      const auto cursor = handle.Run(statement.text, {});
      while (cursor->Step()) {
      }
      count.rowsChanged += cursor->RowsChanged();
    } catch (const Error& failure) {
      Fail(path, statement.line, failure.description());
    }
    ++count.statements;
  }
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
  connection.BeginTrans();
  LoadCount count;
  try {
    count = RunScript(*connection.handle(), path, script);
  } catch (...) {
    connection.RollbackTrans();
    throw;
  }
  connection.CommitTrans();
  std::cout << "loaded " << path << ": " << count.statements
            << (count.statements == 1 ? " statement, " : " statements, ") << count.rowsChanged
            << (count.rowsChanged == 1 ? " row" : " rows") << " changed\n";
  return 0;
}

}  // namespace ardeno::tools
