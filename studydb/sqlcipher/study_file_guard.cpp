// Checking the study file, its companions and their folder before opening.
#include "studydb/sqlcipher/study_file_guard.h"

#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/error.h"
#include "platform/private_files.h"
#include "platform/shell_words.h"

namespace ardeno::studydb {

namespace {

// Judges a study database path before SQLite opens it and throws SQLITE_CANTOPEN at the first
// check that fails. The folder comes first, then the study file and the names SQLite derives from
// it; returning normally is the only sign of success. The empty suffix sends the study file
// through the same loop as its companions.
constexpr const char* kCompanionSuffixes[] = {"", "-wal", "-shm", "-journal"};

[[noreturn]] void Refuse(const std::string& path, const std::string& reason) {
  throw Error(SQLITE_CANTOPEN, "Cannot open the study database file " + path + ": " + reason);
}

void RequirePrivateFolder(const std::filesystem::path& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return;  // the open names what is missing
  const std::string name = folder.string();
  // Mode 0755 passes; 0775 is refused for the group's write bit.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    throw Error(SQLITE_CANTOPEN,
                "The folder " + name + " of the study database can be changed by group or "
                "others, who could put a link where the database's -wal or -shm file belongs. "
                "Fix: chmod go-w " + platform::ShellWord(name));
  }
  if (status.st_uid != ::geteuid() && status.st_uid != 0) {
    throw Error(SQLITE_CANTOPEN,
                "The folder " + name + " of the study database belongs to another user, who "
                "could put a link where the database's -wal or -shm file belongs. Fix: move "
                "the study into a folder of your own");
  }
}

}  // namespace

void RequireSafeStudyFile(const std::string& path) {
  // A bare name such as study.db has no parent path, so it is made absolute and the working
  // directory is judged.
  RequirePrivateFolder(std::filesystem::absolute(path).parent_path());
  for (const char* suffix : kCompanionSuffixes) {
    const std::string file = path + suffix;
    struct stat status {};
    // lstat sees a link itself where stat would follow it. Companions come and go, so an absent
    // one is passed over.
    if (::lstat(file.c_str(), &status) != 0) continue;
    if (S_ISLNK(status.st_mode)) Refuse(file, platform::FileErrorText(ELOOP));
    if (!S_ISREG(status.st_mode)) Refuse(file, platform::FileErrorText(platform::kNotRegularFile));
  }
}

}  // namespace ardeno::studydb
