// A file made immutable for as long as the object lives, so that even root
// can neither change, replace nor remove it: the way to make a write fail in
// tests that run as root, whom permission bits do not stop.
#pragma once

#include <filesystem>

namespace ardeno::testing {

class ImmutableFile {
 public:
  // Throws std::runtime_error when the file system or the process's
  // privileges do not allow it.
  explicit ImmutableFile(std::filesystem::path file);
  ~ImmutableFile();
  // True when files in the folder can be made immutable here, which a
  // container without CAP_LINUX_IMMUTABLE or a file system without the flag
  // does not allow.
  static bool Possible(const std::filesystem::path& folder);
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;

 private:
  std::filesystem::path file_;
};

}  // namespace ardeno::testing
