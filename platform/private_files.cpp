// Private files and folders, opening regular files by name, and the words for a refusal.
#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/error.h"

namespace ardeno::platform {

// Opens regular files by name, makes owner-only folders and words the failures. OpenRegularFile
// reports through errno, using kNotRegularFile beside the system's numbers, and FileErrorText
// turns either into text; CreatePrivateFolders throws instead.
std::string FileErrorText(int error_number) {
  if (error_number == ELOOP) {
    return "it is a symbolic link, and files are never written through one (its target was "
           "left untouched); remove the link";
  }
  if (error_number == kNotRegularFile) {
    return "it is not a regular file (a FIFO, a device or a folder), and only regular files are "
           "read or written; name a regular file";
  }
  return std::strerror(error_number);
}

int OpenRegularFile(const char* path, int flags) {
  const bool writing = (flags & (O_WRONLY | O_RDWR)) != 0;
  // Opening some devices does something already; they are refused before.
  struct stat named {};
  // For writing, lstat sees a link itself and lets it pass, so that open refuses it with ELOOP. A
  // failed lookup also goes on to open, which may create the file or set errno.
  if ((writing ? ::lstat(path, &named) : ::stat(path, &named)) == 0 && !S_ISREG(named.st_mode) &&
      !S_ISLNK(named.st_mode)) {
    errno = kNotRegularFile;
    return -1;
  }
  // O_NONBLOCK keeps the open from waiting on a FIFO; it is removed again once the file is known
  // to be regular.
  const int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK | (writing ? O_NOFOLLOW : 0),
                        kPrivateFileMode);
  if (fd < 0) {
    // A FIFO without a reader, or a socket, when opened for writing.
    if (errno == ENXIO || errno == EISDIR) errno = kNotRegularFile;
    return -1;
  }
  struct stat opened {};
  // The name may have come to mean something else since the first check, so the opened descriptor
  // itself is examined.
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    // Set after close, which could change errno.
    errno = kNotRegularFile;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

void CreatePrivateFolders(const std::string& folder) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : std::filesystem::path(folder)) {
    partial /= part;
    if (::mkdir(partial.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
      throw Error(75, "Cannot make the folder " + partial.string() + ": " +
                          std::strerror(errno));
    }
  }
  // EEXIST is accepted above even when the name belongs to a file, so the finished path is checked
  // here.
  struct stat made {};
  if (::stat(folder.c_str(), &made) != 0 || !S_ISDIR(made.st_mode)) {
    throw Error(75, "Cannot make the folder " + folder + ": it is not a folder");
  }
}

}  // namespace ardeno::platform
