// Short locks that keep the processes working on one handheld folder from
// seeing each other's database files half changed: every read of a database
// holds the folder's store lock shared, every change holds it exclusively.
// The kernel drops the lock when its holder dies.
#pragma once

#include <filesystem>

namespace ardeno::platform {

// The hidden file whose advisory lock guards the folder's database files.
inline constexpr const char* kStoreLockFileName = ".palm-store.lock";

enum class FolderAccess { Read, Write };

class PalmFolderAccess {
 public:
  // Blocks until the folder's store lock is held. A folder that cannot hold
  // the lock file (read-only media) is read without it; writing there fails.
  PalmFolderAccess(const std::filesystem::path& folder, FolderAccess access);
  ~PalmFolderAccess();
  PalmFolderAccess(const PalmFolderAccess&) = delete;
  PalmFolderAccess& operator=(const PalmFolderAccess&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace ardeno::platform
