// Runs toolbox code as if the conduit were installed in another program folder
// (one named on the command line): settings, the study database's location and
// the protocol documents are then looked up there.
#pragma once

#include <string>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "studydb/connection.h"

namespace ardeno::tools {

class ProgramFolderScope {
 public:
  explicit ProgramFolderScope(std::string folder);
  ProgramFolderScope(const ProgramFolderScope&) = delete;
  ProgramFolderScope& operator=(const ProgramFolderScope&) = delete;

 private:
  class Files : public platform::PosixFileSystem {
   public:
    explicit Files(std::string folder) : folder_(std::move(folder)) {}
    std::string ExecutableFolder() override { return folder_; }
    // The folder named on the command line wins over one in the environment.
    std::string StudyFolder() override { return folder_; }

   private:
    std::string folder_;
  };
  Files files_;
  platform::ScopedEnvironment scope_;
};

// The study database file the conduit of the current program folder opens.
std::string StudyDatabasePath();

// Opens that file with the database_password setting of the program folder.
void OpenStudyDatabase(studydb::Connection& connection);

}  // namespace ardeno::tools
