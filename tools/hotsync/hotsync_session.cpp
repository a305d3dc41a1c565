// Beginning and ending a HotSync session on a handheld folder.
#include "tools/hotsync/hotsync_session.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "platform/error.h"
#include "platform/handheld_folder.h"
#include "platform/palm_file_io.h"
#include "platform/palm_store.h"
#include "tools/common/handheld_folder_lock.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

namespace {

// Claims a handheld folder for one sync manager and gives it back. The constructor works in a
// fixed order: folder lock, session file, log offset, start line, environment variable. End
// settles the database, removes the session file and writes the end line while the lock is still
// held. The destructor calls End if nobody did, and SessionLog reads the log from the offset taken
// at the start.
bool ProcessIsAlive(long pid) {
  // Signal 0 delivers nothing and only tests that the process exists; EPERM means it exists but
  // may not be signalled by this user. The pid must be above 0 because kill takes 0 and negative
  // numbers as process groups.
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// A log that cannot be measured, such as one not yet created, counts as 0 bytes, so SessionLog
// then starts at the top of the file.
std::uintmax_t FileSize(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  return error ? 0 : size;
}

void TakeSessionFile(const fs::path& folder, const platform::HotSyncSession& session) {
  if (platform::CreateSessionFile(folder, session)) return;
  const std::optional<platform::HotSyncSession> other = platform::ReadSessionFile(folder);
  if (other && ProcessIsAlive(other->managerPid)) {
    throw Error(kErrHandheld, "A HotSync session is already in progress on " + folder.string() +
                                  " (manager process " + std::to_string(other->managerPid) +
                                  ", started " + other->started + ")");
  }
  // Reached when the recorded process is gone or no session could be read from the file; in the
  // second case the pid prints as "unknown".
  std::cerr << "ardeno hotsync: removing the session file of a manager that is gone ("
            << (other ? std::to_string(other->managerPid) : std::string("unknown")) << ")\n";
  platform::RemoveSessionFile(folder);
  // Tried once more only: a second refusal means another manager got in after the removal.
  if (!platform::CreateSessionFile(folder, session)) {
    throw Error(kErrHandheld, "Another HotSync session began on " + folder.string());
  }
}

}  // namespace

HotSyncSessionScope::HotSyncSessionScope(const fs::path& handheld,
                                         std::optional<std::string> user,
                                         platform::HandheldFolderLock::BusyHandler onBusy) {
  std::error_code error;
  if (!fs::is_directory(handheld, error)) {
    throw Error(kErrHandheld, "Handheld folder not found: " + handheld.string());
  }
  // Made absolute so that the path in the environment variable still holds for a program running
  // in another directory.
  folder_ = fs::absolute(handheld).lexically_normal();
  user_ = user ? *user : platform::ReadHandheldUser(folder_);
  if (user_.find_first_of("\r\n") != std::string::npos) {
    throw Error(kErrHandheld, "A HotSync user name is one line of text");
  }
  lock_.emplace(folder_, platform::HotSyncHolder(user_),
                onBusy ? onBusy : SessionBusyHandler(folder_));
  platform::HotSyncSession session{user_, static_cast<long>(::getpid()), LocalTimeNow()};
  TakeSessionFile(folder_, session);
  try {
    // Measured before the start line is appended, so SessionLog includes that line.
    log_start_ = FileSize(folder_ / platform::kSyncLogFileName);
    platform::AppendSyncLog(folder_, "HotSync started for " + user_);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the session file is removed by
    // hand; lock_ is a member and is destroyed anyway.
    platform::RemoveSessionFile(folder_);
    throw;
  }
  if (const char* old = std::getenv(platform::kHandheldVariable)) saved_variable_ = old;
  ::setenv(platform::kHandheldVariable, folder_.c_str(), 1);
}

HotSyncSessionScope::~HotSyncSessionScope() {
  if (ended_) return;
  try {
    End();
  } catch (const std::exception& failure) {
    std::cerr << "ardeno: ending the HotSync session failed: " << failure.what() << "\n";
  }
}

void HotSyncSessionScope::End(std::optional<int> exitStatus) {
  if (ended_) return;
  // Set before the work, so the destructor does not repeat an End that threw.
  ended_ = true;
  if (saved_variable_) {
    ::setenv(platform::kHandheldVariable, saved_variable_->c_str(), 1);
  } else {
    ::unsetenv(platform::kHandheldVariable);
  }
  // Whatever the conduit left unsettled (it may have ended abruptly) is made
  // whole before other programs may touch the folder again.
  std::string settle_failure;
  try {
    platform::PalmStore(folder_).Settle();
  } catch (const std::exception& failure) {
    // Kept for the log instead of thrown, so the session file is still removed and the end line
    // still written.
    settle_failure = failure.what();
  }
  platform::RemoveSessionFile(folder_);
  if (!settle_failure.empty()) {
    platform::AppendSyncLog(folder_,
                            "Bringing the database files up to date failed: " + settle_failure);
  }
  platform::AppendSyncLog(
      folder_, exitStatus ? "HotSync ended (exit status " + std::to_string(*exitStatus) + ")"
                          : std::string("HotSync ended"));
  lock_.reset();
}

std::string HotSyncSessionScope::SessionLog() const {
  const platform::Bytes log = platform::ReadFileBytes(folder_ / platform::kSyncLogFileName);
  if (log_start_ >= log.size()) return "";
  return std::string(log.begin() + static_cast<std::ptrdiff_t>(log_start_), log.end());
}

}  // namespace ardeno::tools
