// ardeno init: a private study folder with its settings, an empty keyed study
// database and Backup/ for the protocol documents. Only an empty or missing
// folder is taken, so no study is ever overwritten.
#include "tools/studydb/study_folder_init_command.h"

#include <filesystem>
#include <iostream>

#include "platform/error.h"
#include "platform/private_files.h"
#include "platform/settings.h"
#include "platform/shell_words.h"
#include "tools/studydb/studydb_command.h"

namespace ardeno::tools {

namespace {

namespace fs = std::filesystem;

void RefuseUnfitFolder(const fs::path& folder) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(folder, error);
  if (!fs::exists(status)) return;
  if (!fs::is_directory(status)) {
    throw Error(kErrRunTime, folder.string() + " exists and is not a folder");
  }
  if (!fs::is_empty(folder, error)) {
    throw Error(kErrRunTime, folder.string() +
                                 " is not empty; a study folder is made only in an empty or "
                                 "new folder, so that no study is overwritten");
  }
}

}  // namespace

int StudyFolderInitCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("init takes one folder");
  }
  const fs::path folder = fs::absolute(parsed.positional[0]).lexically_normal();
  RefuseUnfitFolder(folder);
  platform::CreatePrivateFolders((folder / "Backup").string());
  // The study's diary passes through the folder: only its owner may enter.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  StudyDbInitCommand({(folder / kInitDatabaseFile).string()});

  const std::string study = platform::ShellWord(folder.string());
  std::cout << "Study folder " << folder.string() << " is ready: "
            << platform::kSettingsFileName << ", " << kInitDatabaseFile << ", Backup/\n"
            << "Next, with the study written as a workbook (ardeno help study build):\n"
            << "  ardeno study build " << study << " WORKBOOK\n"
            << "  ardeno check " << study << "\n"
            << "  ardeno hotsync --study " << study << " HANDHELD\n";
  return 0;
}

}  // namespace ardeno::tools
