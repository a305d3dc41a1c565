// File operations on the real file system.
#include "platform/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/error.h"
#include "platform/palm_file_io.h"
#include "platform/private_files.h"

namespace ardeno::platform {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void AccessError(const std::string& path, int error_number) {
  throw Error(75, "Path/File access error: " + path + ": " + FileErrorText(error_number));
}

// Every byte is handed to the system and the file closed before the write
// counts as done, so a full disk or a quota shows here and not later. Logs
// and exports hold study data: private, and never written through a link.
void AppendOrThrow(const std::string& path, const std::string& text) {
  const int fd = OpenRegularFile(path.c_str(), O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) AccessError(path, errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      const int error = errno;
      ::close(fd);
      AccessError(path, error);
    }
    done += static_cast<std::size_t>(written);
  }
  if (::close(fd) != 0) AccessError(path, errno);
}

}  // namespace

std::string PosixFileSystem::ExecutableFolder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return fs::current_path().string();
  return self.parent_path().string();
}

std::string FileSystem::StudyFolder() {
  const char* named = std::getenv(kStudyFolderVariable);
  if (!named || !*named) return ExecutableFolder();
  fs::path folder = fs::absolute(named).lexically_normal();
  if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
  return folder.string();
}

void PosixFileSystem::AppendText(const std::string& path, const std::string& text) {
  AppendOrThrow(path, text);
}

// A whole file is replaced, never rewritten in place: a reader sees the old
// text or the new, and another user's file is not taken over.
void PosixFileSystem::WriteText(const std::string& path, const std::string& text) {
  try {
    ReplaceFileAtomically(path, Bytes(text.begin(), text.end()));
  } catch (const Error& failure) {
    throw Error(75, "Path/File access error: " + failure.description());
  }
}

bool PosixFileSystem::IsNormalFile(const std::string& path) {
  std::error_code error;
  const fs::path p(path);
  if (!fs::is_regular_file(p, error)) return false;
  const std::string name = p.filename().string();
  return !name.empty() && name[0] != '.';
}

}  // namespace ardeno::platform
