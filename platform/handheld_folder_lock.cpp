// The writer lock of a handheld folder.
#include "platform/handheld_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/palm_file_io.h"
#include "platform/palm_folder_access.h"
#include "platform/palm_folder_switch.h"

namespace ardeno::platform {

namespace {

// Takes an exclusive flock on a hidden file and keeps its descriptor open for the life of the
// object. The winner writes its description into the file with TellHolder, and a later contender
// reads it with HolderOf to tell its busy handler whom it waits for. With the writer lock held,
// the constructor takes the store lock for a while to settle a switch and clear leftovers. Closing
// the last descriptor that shares the lock releases it.
std::string HolderOf(int fd) {
  std::string text;
  char buffer[256];
  ssize_t got = 0;
  off_t at = 0;
  while ((got = ::pread(fd, buffer, sizeof buffer, at)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.empty() ? "another writer" : text;
}

void TellHolder(int fd, const std::string& holder) {
  const std::string line = holder + "\n";
  // Only a message for those who wait: a failure here changes nothing.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, line.data(), line.size(), 0);
  }
}

}  // namespace

HandheldFolderLock::HandheldFolderLock(const std::filesystem::path& folder,
                                       const std::string& holder, const BusyHandler& onBusy) {
  const std::filesystem::path file = folder / kWriterLockFileName;
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
  if (fd_ < 0) ThrowFileError("lock", file, errno);
  // A constructor that throws gets no destructor call, so a failure from here on, onBusy's
  // included, must close the descriptor itself.
  try {
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) ThrowFileError("lock", file, errno);
      onBusy(HolderOf(fd_));
      while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) ThrowFileError("lock", file, errno);
      }
    }
    TellHolder(fd_, holder);
    const PalmFolderAccess storeLock(folder, FolderAccess::Write);
    SettleSwitch(folder);
    RemoveLeftoverTemporaries(folder);
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

HandheldFolderLock::~HandheldFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

HandheldFolderLock::HandheldFolderLock(HandheldFolderLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

// An flock belongs to the open file description, which a child inherits with the descriptor;
// clearing close-on-exec keeps that descriptor open through exec.
void HandheldFolderLock::ShareWithChildren() {
  const int flags = ::fcntl(fd_, F_GETFD);
  if (flags < 0 || ::fcntl(fd_, F_SETFD, flags & ~FD_CLOEXEC) != 0) {
    ThrowFileError("share the lock of", kWriterLockFileName, errno);
  }
}

std::string HotSyncHolder(const std::string& user) {
  return user.empty() ? "the HotSync" : "the HotSync of " + user;
}

}  // namespace ardeno::platform
