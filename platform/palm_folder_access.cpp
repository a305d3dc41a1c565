// The folder's store lock: an advisory lock on a hidden file in the folder.
#include "platform/palm_folder_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/palm_file_io.h"

namespace ardeno::platform {

// Takes a shared or exclusive flock on the folder's hidden lock file and holds it until
// destruction.
PalmFolderAccess::PalmFolderAccess(const std::filesystem::path& folder, FolderAccess access) {
  const std::filesystem::path file = folder / kStoreLockFileName;
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
  // A shared lock needs no write access, so a reader can still use an existing lock file that it
  // may not write.
  if (fd_ < 0 && access == FolderAccess::Read) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    if (access == FolderAccess::Read) return;
    ThrowFileError("lock", file, errno);
  }
  const int operation = access == FolderAccess::Write ? LOCK_EX : LOCK_SH;
  while (::flock(fd_, operation) != 0) {
    if (errno == EINTR) continue;
    // Saved first because `close` may change errno. The descriptor is closed here since the
    // destructor does not run when a constructor throws.
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    ThrowFileError("lock", file, error);
  }
}

PalmFolderAccess::~PalmFolderAccess() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace ardeno::platform
