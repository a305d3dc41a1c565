// Setting up the demo's program folder and handheld.
#include "tools/demo/demo_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "handheld/diary_databases.h"
#include "platform/error.h"
#include "platform/private_files.h"
#include "platform/settings.h"
#include "studydb/connection.h"
#include "studydb/database_file.h"
#include "studydb/database_handle.h"
#include "tools/demo/demo_samples.h"
#include "tools/handheld/handheld_basic_commands.h"
#include "tools/study/study_build_command.h"
#include "tools/studydb/study_password.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

namespace {

// Builds the folders the demo runs in, with DemoLayout as the shared map of paths.
// PrepareDemoFolder has to come first, since it empties an earlier demo; SetUpProgramFolder then
// copies the programs, writes the settings and builds the sample study, and SetUpHandheld makes
// the participant's handheld. Files are created, not overwritten, so a leftover file stops the
// setup with an error.
constexpr const char* kDemoMark = ".ardeno-demo";
constexpr const char* kDatabaseFileName = "ARDENO.2.0.0.5.cldf";
constexpr const char* kWorkbookFolder = "study";
constexpr const char* kBackupFolder = "Backup";

[[noreturn]] void Fail(const std::string& description) { throw Error(kErrRunTime, description); }

// O_EXCL makes an existing path, even a symbolic link, an error. The process's umask may take bits
// away from mode.
void WriteFile(const fs::path& path, std::string_view text, mode_t mode) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor < 0) Fail("cannot create " + path.string() + ": " + std::strerror(errno));
  std::size_t written = 0;
  // write may accept only part of the text, so each round continues after the bytes already taken;
  // an empty text leaves an empty file.
  while (written < text.size()) {
    const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // Kept before close, which may overwrite errno.
      const int error = errno;
      ::close(descriptor);
      Fail("cannot write " + path.string() + ": " + std::strerror(error));
    }
    written += static_cast<std::size_t>(count);
  }
  if (::close(descriptor) != 0) Fail("cannot write " + path.string() + ": " + std::strerror(errno));
}

// database_url is written only when databaseAddress differs from the database file's path. The
// DemoLayout constructor makes them equal, so a caller using a server must change databaseAddress
// before SetUpProgramFolder.
std::string SettingsText(const DemoLayout& layout, const std::string& password) {
  const std::string folder = layout.program.string() + "/";
  return "# ArdenoSync settings of the demo program folder, written by `ardeno demo`.\n"
         "database_password = " +
         password +
         "\n"
         "# The demo keeps its study database and exports here, also in debug mode\n"
         "# (a program folder whose path contains \"Projects\").\n"
         "debug_folder = " +
         folder +
         "\n"
         "export_folder = " +
         folder + "\n" +
         (layout.databaseAddress == layout.database.string()
              ? std::string()
              : "# The study database is on the demo's own PostgreSQL server.\ndatabase_url = " +
                    layout.databaseAddress + "\n");
}

// A sample's place below the program folder; the relative path stays inside it.
fs::path Below(const fs::path& folder, std::string_view relative) {
  // Normalising first exposes climbs hidden in the middle: "Backup/../../x" becomes "../x" and is
  // refused, while "study/./x" becomes "study/x". The check works on the text alone and does not
  // look at the disk.
  const fs::path path = fs::path(relative).lexically_normal();
  if (path.empty() || path.is_absolute() || *path.begin() == "..") {
    Fail("sample file " + std::string(relative) + " lies outside the samples folder");
  }
  return folder / path;
}

// The sample study as a user makes one: an empty study database, the sample's
// protocol document in Backup/, and the sample workbook built into both.
void BuildSampleStudy(const DemoLayout& layout, const std::string& password) {
  studydb::CreateStudyDatabase(layout.databaseAddress, password);
  // Stays false when no sample lies under study/, including when no samples are registered at all.
  // Samples under neither folder are passed over.
  bool workbook = false;
  for (const SampleFile& file : SampleFiles()) {
    if (file.path.starts_with(std::string(kBackupFolder) + "/")) {
      WriteFile(Below(layout.program, file.path), file.text, 0644);
    } else if (file.path.starts_with(std::string(kWorkbookFolder) + "/")) {
      platform::CreatePrivateFolders((layout.root / kWorkbookFolder).string());
      WriteFile(Below(layout.root, file.path), file.text, 0644);
      workbook = true;
    }
  }
  if (!workbook) {
    Fail("this ardeno was built without the sample study (samples/" +
         std::string(kWorkbookFolder) + "/); see cmake/embed_samples.cmake");
  }
  std::ostringstream built;
  // The build's report is held back and shown only if the build fails. Both ways out must restore
  // the old buffer, because built is destroyed on leaving and std::cout would go on writing to it.
  std::streambuf* const shown = std::cout.rdbuf(built.rdbuf());
  int status = 1;
  try {
    status = StudyBuildCommand({layout.program.string(), (layout.root / kWorkbookFolder).string()});
  } catch (...) {
    std::cout.rdbuf(shown);
    throw;
  }
  std::cout.rdbuf(shown);
  if (status != 0) Fail("the sample workbook did not build:\n" + built.str());
}

// copy_file carries the permissions over too, so the copied toolbox stays executable for the
// HotSync child process. It reports an error if the target exists.
void CopyProgram(const fs::path& from, const fs::path& to, const char* name) {
  std::error_code error;
  fs::copy_file(from / name, to / name, error);
  if (error) {
    Fail("cannot copy " + (from / name).string() + " into the program folder: " + error.message());
  }
}

}  // namespace

// Members are initialised in the order the struct declares them; database needs program, and
// databaseAddress needs database, so that order must hold.
DemoLayout::DemoLayout(const fs::path& folder)
    : root(folder),
      program(folder / "program"),
      database(program / kDatabaseFileName),
      databaseAddress(database.string()),
      handheld(folder / "handheld"),
      dialogLog(folder / "dialogs.jsonl") {}

fs::path DemoLayout::HotSyncOutput(int number) const {
  return root / ("hotsync-" + std::to_string(number) + ".txt");
}

void PrepareDemoFolder(const DemoLayout& layout) {
  std::error_code error;
  // Does not follow links, so a link to a folder is refused as not being a folder. A missing path
  // is no error here and goes on to be created.
  const fs::file_status status = fs::symlink_status(layout.root, error);
  if (fs::exists(status) && !fs::is_directory(status)) {
    Fail(layout.root.string() + " exists and is not a folder");
  }
  if (fs::is_directory(status) && !fs::is_empty(layout.root)) {
    if (!fs::exists(fs::symlink_status(layout.root / kDemoMark))) {
      Fail(layout.root.string() +
           " is not empty and holds no earlier demo; choose another folder with --dir");
    }
    // Empties the folder but keeps the folder itself. The old mark goes too, which lets WriteFile
    // create it again below.
    for (const fs::directory_entry& entry : fs::directory_iterator(layout.root)) {
      fs::remove_all(entry.path());
    }
  }
  platform::CreatePrivateFolders(layout.root.string());
  // Written before anything else, so a demo that stops halfway through its setup can still be
  // replaced by the next run.
  WriteFile(layout.root / kDemoMark, "ardeno demo folder: `ardeno demo` may replace it\n", 0644);
}

std::string SetUpProgramFolder(const DemoLayout& layout, const fs::path& toolboxFolder) {
  // Has to create the program folder along with Backup, since the copies and the settings file go
  // straight into it.
  platform::CreatePrivateFolders((layout.program / kBackupFolder).string());
  CopyProgram(toolboxFolder, layout.program, "ardenosync");
  CopyProgram(toolboxFolder, layout.program, "ardeno");

  // One password serves both the settings file and the new database. The build command receives
  // folders but no password, so the settings are written before it runs.
  const std::string password = NewRandomPassword();
  WriteFile(layout.program / platform::kSettingsFileName, SettingsText(layout, password), 0600);
  BuildSampleStudy(layout, password);
  return password;
}

void SetUpHandheld(const DemoLayout& layout) {
  const std::string folder = layout.handheld.string();
  // Comes first, as the setting below goes into the handheld made here.
  HandheldInitCommand({folder, "--user", kDemoParticipant});
  HandheldSettingCommand({folder, kPersonalizationDatabase, kParticipantSetting, kDemoParticipant});
}

}  // namespace ardeno::tools
