// One writer at a time per handheld folder, across processes: a HotSync
// session or an `ardeno handheld` command that writes holds the folder's
// writer lock for as long as it works there, and a HotSync shares it with its
// conduit. The lock is an advisory lock on a hidden file, so the kernel drops
// it when its last holder dies; the file names the holder for whoever waits.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace ardeno::platform {

inline constexpr const char* kWriterLockFileName = ".writer.lock";

class HandheldFolderLock {
 public:
  // Called once, with the holder's description, when another holds the lock;
  // it may throw to give up instead of waiting.
  using BusyHandler = std::function<void(const std::string& holder)>;

  // Takes the lock for `holder` (a description such as "the HotSync of
  // P042"), waiting for the one that holds it unless onBusy throws. Once held,
  // temporary files that dead writers left in the folder are removed.
  HandheldFolderLock(const std::filesystem::path& folder, const std::string& holder,
                     const BusyHandler& onBusy);
  ~HandheldFolderLock();
  HandheldFolderLock(HandheldFolderLock&& other) noexcept;
  HandheldFolderLock& operator=(HandheldFolderLock&&) = delete;
  HandheldFolderLock(const HandheldFolderLock&) = delete;
  HandheldFolderLock& operator=(const HandheldFolderLock&) = delete;

  // Lets the programs this process starts from now on hold the lock with it,
  // so that the folder stays taken until the last of them ends, whatever
  // becomes of this process.
  void ShareWithChildren();

 private:
  int fd_ = -1;
};

// The description of the session that holds the folder for the user.
std::string HotSyncHolder(const std::string& user);

}  // namespace ardeno::platform
