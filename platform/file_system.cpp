// File operations on the real file system.
#include "platform/file_system.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/error.h"

namespace ardeno::platform {

namespace fs = std::filesystem;

namespace {

void WriteOrThrow(const std::string& path, const std::string& text, std::ios::openmode mode) {
  std::ofstream out(path, mode | std::ios::binary);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    throw Error(75, "Path/File access error: " + path + ": " + std::strerror(errno));
  }
}

}  // namespace

std::string PosixFileSystem::ExecutableFolder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return fs::current_path().string();
  return self.parent_path().string();
}

void PosixFileSystem::AppendText(const std::string& path, const std::string& text) {
  WriteOrThrow(path, text, std::ios::app);
}

void PosixFileSystem::WriteText(const std::string& path, const std::string& text) {
  WriteOrThrow(path, text, std::ios::trunc);
}

bool PosixFileSystem::IsNormalFile(const std::string& path) {
  std::error_code error;
  const fs::path p(path);
  if (!fs::is_regular_file(p, error)) return false;
  const std::string name = p.filename().string();
  return !name.empty() && name[0] != '.';
}

}  // namespace ardeno::platform
