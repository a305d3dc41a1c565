// A benchmark's scratch folder on the disk.
#include "bench/scratch_folder.h"

#include <sys/statfs.h>

#include <linux/magic.h>

#include "platform/temporary_folder.h"

namespace ardeno::bench {

std::filesystem::path DiskScratchBase() {
  const std::filesystem::path base = platform::TemporaryBase();
  struct statfs info {};
  if (::statfs(base.c_str(), &info) != 0 || info.f_type == TMPFS_MAGIC) {
    return std::filesystem::current_path();
  }
  return base;
}

}  // namespace ardeno::bench
