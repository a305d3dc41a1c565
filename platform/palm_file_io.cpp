// POSIX file operations for the handheld folder, reporting failures as ardeno::Error.
#include "platform/palm_file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <streambuf>
#include <string_view>

#include "platform/error.h"

namespace ardeno::platform {

namespace fs = std::filesystem;

namespace {

class Descriptor {
 public:
  // A file opened for writing is never reached through a symbolic link, and a
  // new one is private to its owner: the folder holds a participant's diary.
  Descriptor(const fs::path& path, int flags, const char* action) : path_(path) {
    fd_ = OpenRegularFile(path.c_str(), flags);
    if (fd_ < 0) ThrowFileError(action, path, errno);
  }
  Descriptor(const fs::path& path, int fd) : path_(path), fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int fd() const { return fd_; }

  void WriteAll(const Bytes& content) { WriteAll(content.data(), content.size()); }

  void WriteAll(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t written = ::write(fd_, bytes + done, size - done);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) ThrowFileError("write", path_, errno);
      done += static_cast<std::size_t>(written);
    }
  }

  void Close(const char* action) {
    const int fd = fd_;
    // Cleared before the close so that the destructor does not close the same number again when
    // this call throws.
    fd_ = -1;
    if (::close(fd) != 0) ThrowFileError(action, path_, errno);
  }

 private:
  fs::path path_;
  int fd_ = -1;
};

// A stream onto the descriptor through a buffer of its own; a failed write
// throws, so that a full disk is never a silently short file.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(Descriptor& file) : file_(file) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  void Flush() { sync(); }

 protected:
  int_type overflow(int_type c) override {
    sync();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    file_.WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
  }

 private:
  Descriptor& file_;
  char buffer_[1 << 16];
};

// The hidden file beside `path` that this process writes before the rename.
std::string TemporaryName(const fs::path& path) {
  return "." + path.filename().string() + ".tmp-" + std::to_string(::getpid());
}

// The writer's process id of a temporary file's name, or 0 for any other name.
pid_t WriterOfTemporary(std::string_view name) {
  if (!name.starts_with('.')) return 0;
  for (const std::string_view marker : {".tmp-", ".new-"}) {
    // The last marker counts, since the database name before it may hold the same text.
    // ".Diary.pdb.tmp-4711" yields 4711.
    const std::size_t at = name.rfind(marker);
    if (at == std::string_view::npos) continue;
    const std::string_view digits = name.substr(at + marker.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // The whole rest must be a positive number; trailing letters, an empty rest, zero, a negative
    // value or an overflow do not match.
    if (error == std::errc() && end == digits.data() + digits.size() && pid > 0) return pid;
  }
  return 0;
}

// A file replaced by a new one keeps the permissions its owner gave it; the
// modes of another user's file say nothing about ours.
void KeepModeOf(const fs::path& path, int fd) {
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_uid == ::geteuid()) {
    ::fchmod(fd, old.st_mode & 07777);
  }
}

// Only a regular file, or none, is replaced: a link is refused, not replaced,
// so that what the user named as a link is seen to be one.
void RequireReplaceable(const fs::path& path) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) return;
  if (S_ISLNK(named.st_mode)) ThrowFileError("replace", path, ELOOP);
  if (!S_ISREG(named.st_mode)) ThrowFileError("replace", path, kNotRegularFile);
}

// The temporary file is made new, never taken over: in a folder others may
// write to, a file of that name is not ours. One left by an earlier process of
// the same number is removed first.
int CreateTemporary(const fs::path& temporary) {
  int fd = OpenRegularFile(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL);
  if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0) {
    fd = OpenRegularFile(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL);
  }
  if (fd < 0) ThrowFileError("create", temporary, errno);
  return fd;
}

}  // namespace

void ThrowFileError(const std::string& action, const fs::path& path, int error_number) {
  throw Error(kErrHandheld, "Cannot " + action + " " + path.string() + ": " +
                                FileErrorText(error_number));
}

// Two missing files compare equal, since Identify leaves all their other fields at the defaults.
// The inode catches a replacement by rename even when size and modification time match.
bool FileIdentity::operator==(const FileIdentity& other) const {
  auto same_time = [](const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  return present == other.present && device == other.device && inode == other.inode &&
         size == other.size && same_time(modified, other.modified) &&
         same_time(changed, other.changed);
}

FileIdentity Identify(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return {};
    ThrowFileError("examine", path, errno);
  }
  return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

Bytes ReadFileBytes(const fs::path& path) {
  Descriptor file(path, O_RDONLY, "open");
  Bytes content;
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // A failed read throws, so a partly read file is never returned as if it were complete.
    if (got < 0) ThrowFileError("read", path, errno);
    if (got == 0) break;
    content.insert(content.end(), buffer, buffer + got);
  }
  return content;
}

void ReplaceFileAtomically(const fs::path& path, const Bytes& content) {
  ReplaceFileAtomically(path, [&](std::ostream& out) {
    out.write(reinterpret_cast<const char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
  });
}

void ReplaceFileAtomically(const fs::path& path, const std::function<void(std::ostream&)>& write) {
  RequireReplaceable(path);
  const fs::path temporary = path.parent_path() / TemporaryName(path);
  Descriptor file(temporary, CreateTemporary(temporary));
  try {
    KeepModeOf(path, file.fd());
    DescriptorBuffer buffer(file);
    std::ostream out(&buffer);
    out.exceptions(std::ios::badbit);
    write(out);
    buffer.Flush();
    if (::fsync(file.fd()) != 0) ThrowFileError("flush", temporary, errno);
    file.Close("close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) ThrowFileError("replace", path, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  SyncFolder(path.parent_path());
}

void AppendFileBytes(const fs::path& path, const Bytes& content) {
  Descriptor file(path, O_WRONLY | O_CREAT | O_APPEND, "open");
  file.WriteAll(content);
  file.Close("close");
}

void TruncateFile(const fs::path& path, std::uintmax_t size) {
  // Without O_CREAT a missing file is an error here, unlike in the append and overwrite functions.
  Descriptor file(path, O_WRONLY, "truncate");
  if (::ftruncate(file.fd(), static_cast<off_t>(size)) != 0) {
    ThrowFileError("truncate", path, errno);
  }
  file.Close("close");
}

void WriteFileBytes(const fs::path& path, const Bytes& content) {
  Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC, "write");
  file.WriteAll(content);
  file.Close("close");
}

void RemoveFileIfPresent(const fs::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowFileError("remove", path, errno);
}

void RemoveLeftoverTemporaries(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (WriterOfTemporary(entry.path().filename().string()) != 0) {
      RemoveFileIfPresent(entry.path());
    }
  }
  // A folder that cannot be opened gives an empty iteration, so the error is checked after the
  // loop.
  if (error) ThrowFileError("list", folder, error.value());
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Flushing the folder is best effort: the rename or removal has already happened, so a failure
  // is not reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace ardeno::platform
