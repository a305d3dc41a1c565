// The few file operations the program needs, behind an interface so tests can
// move the program folder and watch what is written.
#pragma once

#include <string>

namespace ardeno::platform {

// How a HotSync manager tells the conduit which study folder to run.
inline constexpr const char* kStudyFolderVariable = "ARDENO_STUDY_FOLDER";

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Folder of the running executable as the system reports it (no trailing "/").
  virtual std::string ExecutableFolder() = 0;
  // The folder whose settings, study database, protocol documents and logs a run
  // uses: the study folder the HotSync manager names, else ExecutableFolder().
  virtual std::string StudyFolder();
  // Appends text, creating the file when missing. Throws ardeno::Error on failure.
  virtual void AppendText(const std::string& path, const std::string& text) = 0;
  // Creates or replaces the file with text. Throws ardeno::Error on failure.
  virtual void WriteText(const std::string& path, const std::string& text) = 0;
  // True for an existing regular file that is not hidden (name starting with ".").
  virtual bool IsNormalFile(const std::string& path) = 0;
};

class PosixFileSystem : public FileSystem {
 public:
  std::string ExecutableFolder() override;
  void AppendText(const std::string& path, const std::string& text) override;
  void WriteText(const std::string& path, const std::string& text) override;
  bool IsNormalFile(const std::string& path) override;
};

}  // namespace ardeno::platform
