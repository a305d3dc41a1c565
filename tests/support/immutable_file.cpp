// Setting and clearing a file's immutable attribute.
#include "tests/support/immutable_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace ardeno::testing {

namespace {

// Returns 0 or the errno of the failed step.
int SetImmutable(const std::filesystem::path& file, bool on) {
  // Reading rights are enough for the flag calls, and an immutable file could not be opened for
  // writing to clear it again. With O_NOFOLLOW a symbolic link fails here instead of its target
  // being changed.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno;
  int flags = 0;
  int failure = 0;
  // The set call replaces the whole flag word, so the present flags are read first and only one
  // bit is altered.
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    failure = errno;
  } else {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) failure = errno;
  }
  ::close(fd);
  return failure;
}

}  // namespace

ImmutableFile::ImmutableFile(std::filesystem::path file) : file_(std::move(file)) {
  // When this throws, the destructor does not run, so nothing is cleared.
  if (const int failure = SetImmutable(file_, true)) {
    throw std::runtime_error("cannot make " + file_.string() + " immutable (it takes "
                             "CAP_LINUX_IMMUTABLE on a file system such as ext4): " +
                             std::strerror(failure));
  }
}

ImmutableFile::~ImmutableFile() { SetImmutable(file_, false); }

bool ImmutableFile::Possible(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / ".immutable-probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  const bool possible = SetImmutable(probe, true) == 0;
  // Cleared before the removal, since an immutable file cannot be deleted.
  SetImmutable(probe, false);
  std::filesystem::remove(probe);
  return possible;
}

}  // namespace ardeno::testing
