// Bounded reads of regular files.
#include "platform/bounded_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/error.h"
#include "platform/private_files.h"

namespace ardeno::platform {

namespace {

// Up to maxBytes from the descriptor's position; false on a read error.
bool ReadUpTo(int fd, std::size_t maxBytes, std::string& content) {
  char buffer[65536];
  while (content.size() < maxBytes) {
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - content.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

[[noreturn]] void Refuse(const std::string& path, const std::string& reason) {
  throw Error(kErrRunTime, "Cannot read " + path + ": " + reason);
}

}  // namespace

std::string ReadBoundedFile(const std::string& path, std::size_t maxBytes,
                            const std::string& bound) {
  const int fd = OpenRegularFile(path.c_str(), O_RDONLY);
  if (fd < 0) Refuse(path, FileErrorText(errno));
  std::string content;
  // One byte past the bound tells a file that is too big, whatever its size said.
  const bool read = ReadUpTo(fd, maxBytes + 1, content);
  const int error = errno;
  ::close(fd);
  if (!read) Refuse(path, FileErrorText(error));
  if (content.size() > maxBytes) {
    Refuse(path, "it holds more than the " + std::to_string(maxBytes) + " bytes that " + bound +
                     " allows");
  }
  return content;
}

std::string ReadRegularFileFrom(const std::string& path, std::uintmax_t offset,
                                std::size_t maxBytes) {
  const int fd = OpenRegularFile(path.c_str(), O_RDONLY);
  if (fd < 0) return "";
  std::string content;
  if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 || !ReadUpTo(fd, maxBytes, content)) {
    content.clear();
  }
  ::close(fd);
  return content;
}

}  // namespace ardeno::platform
