// A benchmark's scratch folder on the disk.
#include "bench/scratch_folder.h"

#include <sys/statfs.h>
#include <unistd.h>

#include <linux/magic.h>

#include <cstdlib>
#include <stdexcept>

namespace ardeno::bench {

std::filesystem::path NewScratchFolder(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  struct statfs info {};
  if (::statfs(base.c_str(), &info) != 0 || info.f_type == TMPFS_MAGIC) {
    base = std::filesystem::current_path();
  }
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
  return pattern;
}

}  // namespace ardeno::bench
