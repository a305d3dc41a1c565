// A new key for a study file, by copying it into a freshly keyed file.
#define SQLITE_HAS_CODEC 1
#include "studydb/sqlcipher/rekey.h"

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/error.h"
#include "platform/private_files.h"
#include "studydb/key_settings.h"
#include "studydb/sqlcipher/sqlcipher_handle.h"
#include "studydb/statement.h"

namespace ardeno::studydb {

namespace {

// Claimed empty and private, so that the engine fills a file nobody else can read.
std::string ClaimCopy(const std::string& path) {
  const std::filesystem::path file(path);
  // For /data/a.cldf and process 412 this is /data/.a.cldf.rekey-412. Staying in the same folder
  // keeps the later rename within one file system.
  const std::string copy =
      (file.parent_path() / ("." + file.filename().string() + ".rekey-" +
                             std::to_string(::getpid())))
          .string();
  ::unlink(copy.c_str());
  const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        platform::kPrivateFileMode);
  if (fd < 0) {
    throw Error(SQLITE_CANTOPEN, "Cannot make " + copy + ": " + platform::FileErrorText(errno));
  }
  struct stat original {};
  // The mask drops the file type bits, so 0100640 becomes 0640. If stat fails, the copy keeps its
  // private mode.
  if (::stat(path.c_str(), &original) == 0) ::fchmod(fd, original.st_mode & 07777);
  ::close(fd);
  return copy;
}

void CopyInto(SqlCipherHandle& source, const std::string& copy, const std::string& password) {
  {
    // The inner block ends this statement before the copy is detached below.
    Statement attach(source, "ATTACH DATABASE ? AS rekeyed KEY ?", {copy, password});
    attach.Step();
  }
  // The key settings must be in place before the export writes the first page, because the pages
  // are encrypted under them.
  source.RunScript(KeySettingsSql(KeySettings::Current, "rekeyed"));
  source.RunScript("SELECT sqlcipher_export('rekeyed'); DETACH DATABASE rekeyed;");
}

}  // namespace

void RekeyStudyFile(const ConnectionTarget& target, const std::string& newPassword) {
  const std::string copy = ClaimCopy(target.dataSource);
  try {
    {
      // The block closes the source before its file is replaced.
      const auto source = SqlCipherHandle::Open(target, false);
      CopyInto(*source, copy, newPassword);
    }
    // The handle is dropped at once; opening the copy with the new password is the test, and a
    // throw here keeps the old file in place.
    SqlCipherHandle::Open(ConnectionTarget{copy, newPassword}, false, KeySettings::Current);
    // The first step that touches the old file: rename swaps the copy in atomically, so the path
    // holds either the old content or the new.
    if (std::rename(copy.c_str(), target.dataSource.c_str()) != 0) {
      throw Error(SQLITE_CANTOPEN, "Cannot replace " + target.dataSource + ": " +
                                       platform::FileErrorText(errno));
    }
  } catch (...) {
    ::unlink(copy.c_str());
    ::unlink((copy + "-wal").c_str());
    ::unlink((copy + "-shm").c_str());
    throw;
  }
}

}  // namespace ardeno::studydb
