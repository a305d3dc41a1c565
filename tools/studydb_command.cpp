// ardeno studydb init / sql. The password is the first line of the file that
// --password-file names, else the database_password setting; it is never taken
// from the command line, where other users could see it.
#include "tools/studydb_command.h"

#include <fstream>
#include <iostream>

#include "platform/error.h"
#include "platform/settings.h"
#include "studydb/connection.h"
#include "studydb/database_file.h"
#include "studydb/recordset.h"
#include "studydb/tab_separated_rows.h"

namespace ardeno::tools {

namespace {

constexpr const char* kPasswordFile = "--password-file";

std::string Password(const ParsedArguments& parsed) {
  const auto file = parsed.options.find(kPasswordFile);
  if (file == parsed.options.end()) return platform::LoadSettings().databasePassword;
  std::ifstream in(file->second);
  std::string line;
  if (!in || !std::getline(in, line)) {
    throw Error(kErrRunTime, "cannot read a password from " + file->second);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) throw Error(kErrRunTime, file->second + " holds an empty password");
  return line;
}

}  // namespace

int StudyDbInitCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {kPasswordFile});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("init takes one FILE");
  }
  studydb::CreateStudyDatabase(parsed.positional[0], Password(parsed));
  return 0;
}

int StudyDbSqlCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {kPasswordFile});
  if (parsed.positional.size() < 2) throw UsageError("sql takes a FILE and a statement");
  // Values after "--" may start with "-", like negative numbers.
  studydb::Parameters values(parsed.positional.begin() + 2, parsed.positional.end());
  values.insert(values.end(), parsed.afterSeparator.begin(), parsed.afterSeparator.end());

  studydb::Connection connection;
  connection.Open(studydb::ConnectionTarget{parsed.positional[0], Password(parsed)});
  studydb::Recordset rows;
  rows.Open(connection, parsed.positional[1], values);
  studydb::WriteTabSeparatedRows(rows, std::cout);
  return 0;
}

}  // namespace ardeno::tools
