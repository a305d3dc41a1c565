// A file-system stand-in for tests whose program folder is a fresh temporary
// folder (removed with its content at the end); every other operation works on
// the real file system, so logs written to the program folder can be read back.
#pragma once

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "platform/temporary_folder.h"

namespace ardeno::testing {

class TempProgramFolder : public platform::PosixFileSystem {
 public:
  // subfolder, when given, is made inside the temporary folder and becomes the
  // program folder (say "Projects/ArdenoSync" to put a word into its path).
  explicit TempProgramFolder(const std::string& subfolder = "");

  // The program folder, without a trailing "/", as the system reports it.
  const std::filesystem::path& path() const { return folder_; }
  // The top temporary folder, which holds the program folder.
  const std::filesystem::path& root() const { return root_.path(); }

  // Sets what ExecutableFolder reports, for folders written in odd ways ("/a//b/").
  void ReportFolderAs(const std::string& text) { reported_ = text; }
  std::string ExecutableFolder() override { return reported_; }
  std::string StudyFolder() override { return reported_; }

  // The bytes of a file in the program folder; "" when it is missing.
  std::string ReadFile(const std::string& name) const;
  // Where the protocol documents lie: Backup/NAME below the program folder.
  std::string InBackup(const std::string& name) const;
  // Writes a protocol document there, making the folder when missing.
  void WriteInBackup(const std::string& name, const std::string& text) const;
  // Creates or replaces a file in the program folder with the given permissions.
  void WriteFile(const std::string& name, const std::string& bytes,
                 std::filesystem::perms permissions = std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_write) const;

 private:
  platform::TemporaryFolder root_{"ardeno-program"};
  std::filesystem::path folder_;
  std::string reported_;
};

}  // namespace ardeno::testing
