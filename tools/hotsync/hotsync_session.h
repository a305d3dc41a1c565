// A HotSync session on a handheld folder, held by this process: the folder's
// writer lock, the session file, the start and end lines of the sync log, and
// ARDENO_HANDHELD pointing at the folder (for this process and the programs it
// starts) while it lasts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/handheld_folder_lock.h"

namespace ardeno::tools {

class HotSyncSessionScope {
 public:
  // Begins the session. Without a user the handheld's own (its .user file) is
  // taken. Throws ardeno::Error when the folder is missing, or when another
  // holds the folder's writer lock and onBusy (by default: refuse beside
  // another session, wait for a command) gives up.
  HotSyncSessionScope(const std::filesystem::path& handheld, std::optional<std::string> user,
                      platform::HandheldFolderLock::BusyHandler onBusy = {});
  // Ends the session if End was not called.
  ~HotSyncSessionScope();
  HotSyncSessionScope(const HotSyncSessionScope&) = delete;
  HotSyncSessionScope& operator=(const HotSyncSessionScope&) = delete;

  // Brings the database files up to date, removes the session file, writes
  // the end line (with the conduit's exit status when there is one) and lets
  // the folder go.
  void End(std::optional<int> exitStatus = std::nullopt);

  // The programs started from now on (the conduit) hold the folder's writer
  // lock with this session: no other session takes the folder while one of
  // them still runs, even when this process is gone.
  void ShareFolderWithChildren() { lock_->ShareWithChildren(); }

  const std::filesystem::path& folder() const { return folder_; }
  const std::string& user() const { return user_; }
  // What the sync log gained since the session began.
  std::string SessionLog() const;

 private:
  std::filesystem::path folder_;
  std::string user_;
  std::optional<platform::HandheldFolderLock> lock_;
  std::uintmax_t log_start_ = 0;
  std::optional<std::string> saved_variable_;
  bool ended_ = false;
};

}  // namespace ardeno::tools
