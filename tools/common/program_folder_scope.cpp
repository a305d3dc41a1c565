// Another program folder for the toolbox's study commands.
#include "tools/common/program_folder_scope.h"

#include <filesystem>

#include "platform/settings.h"
#include "studydb/connection_string.h"
#include "studydb/sql_routines.h"

namespace ardeno::tools {

namespace {

// Makes a folder named on the command line stand in for the program's own while a
// ProgramFolderScope lives. The path is made absolute and tidied once, so "/srv/study/" becomes
// "/srv/study". The two database functions take the path and password from whatever environment is
// in force, so the scope must exist before they are called.
std::string WithoutTrailingSlash(const std::string& folder) {
  std::filesystem::path path = std::filesystem::absolute(folder).lexically_normal();
  if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
  return path.string();
}

}  // namespace

// files_ is declared before scope_, so it exists when scope_ takes its address and outlives it.
ProgramFolderScope::ProgramFolderScope(std::string folder)
    : files_(WithoutTrailingSlash(folder)),
      scope_(platform::Environment{nullptr, nullptr, nullptr, &files_}) {}

std::string StudyDatabasePath() {
  bool debugMode = true;  // the toolbox does not announce debug mode with a box
  return studydb::ParseConnectionString(studydb::GetConnectionString(debugMode)).dataSource;
}

void OpenStudyDatabase(studydb::Connection& connection) {
  const platform::Settings settings = platform::LoadSettings();
  connection.Open(studydb::ConnectionTarget{StudyDatabasePath(), settings.databasePassword,
                                            settings.databasePasswordSource});
}

}  // namespace ardeno::tools
