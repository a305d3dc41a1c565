// The rule that keeps a run's files out of the programs' own folder.
#include "platform/study_folder.h"

#include <cstdlib>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/shell_words.h"

namespace ardeno::platform {

namespace fs = std::filesystem;

// Decides whether a run has a folder to work in: one named by the environment variable must exist,
// and without a name the executable's folder serves unless installed programs are found there.
bool HoldsInstalledPrograms(const fs::path& folder) {
  std::error_code error;
  // The error_code overload does not throw, so a path that cannot be examined counts as no
  // installation.
  return fs::is_directory(folder / ARDENO_DATA_FROM_PROGRAM, error);
}

std::string StudyFolderRefusal() {
  std::error_code error;
  const char* named = std::getenv(kStudyFolderVariable);
  if (named && *named) {
    // An existing named folder settles the matter; the test for installed programs is not applied
    // to it.
    if (fs::is_directory(named, error)) return "";
    return std::string("The study folder ") + named + " named in " + kStudyFolderVariable +
           " is not a folder. Fix: make it with ardeno init " + ShellWord(named) +
           ", or name another with ardeno hotsync --study";
  }
  const std::string own = files().ExecutableFolder();
  if (!HoldsInstalledPrograms(own)) return "";
  return "No study folder was named, and " + own +
         " holds the installed programs, where nothing is written. Fix: ardeno hotsync "
         "--study STUDYFOLDER HANDHELD (ardeno init STUDYFOLDER makes a new one)";
}

}  // namespace ardeno::platform
