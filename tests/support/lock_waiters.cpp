// Waiters for a lock, as /proc/locks lists them.
#include "tests/support/lock_waiters.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace ardeno::testing {

namespace {

// A line of /proc/locks: "1: -> FLOCK  ADVISORY  WRITE 4242 fe:00:123 0 EOF"
// for a waiter ("->"), device and inode in the sixth field. The device is not
// compared: on an overlay file system it need not be the one stat gives.
bool ListsAWaiterFor(ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string inodeSuffix = ":" + std::to_string(inode);
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, arrow, kind, mode, access, pid, where;
    if (!(fields >> number >> arrow >> kind >> mode >> access >> pid >> where)) continue;
    if (arrow == "->" && kind == "FLOCK" && where.ends_with(inodeSuffix)) return true;
  }
  return false;
}

}  // namespace

bool SomeoneWaitsForTheLock(const std::filesystem::path& file,
                            const std::function<bool()>& giveUp) {
  for (int tries = 0; tries < 3000; ++tries) {
    if (giveUp()) return false;
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0 && ListsAWaiterFor(status.st_ino)) return true;
    ::usleep(10'000);
  }
  return false;
}

}  // namespace ardeno::testing
