// Waiting for, or refusing, the writer lock of a handheld folder.
#include "tools/common/handheld_folder_lock.h"

#include <cstdlib>
#include <iostream>

#include "platform/error.h"
#include "platform/handheld_folder.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

namespace {

// Builds the handlers that the folder lock calls with the holder's name while the folder is busy.
// A handler that returns lets the wait go on, and one that throws gives it up. Both handlers tell
// a HotSync session from another command by how the holder's name begins, and LockHandheldFolder
// takes the lock with the one for commands.
void SayWaiting(const std::string& holder) {
  std::cerr << "ardeno: waiting for " << holder << " to end\u2026" << std::endl;
}

bool IsSession(const std::string& holder) {
  return holder.starts_with(platform::HotSyncHolder(""));
}

// True inside a conduit of a session on this folder, whose manager holds the
// lock until the conduit ends: waiting there would never end.
bool InsideSessionOf(const fs::path& folder) {
  const char* handheld = std::getenv(platform::kHandheldVariable);
  std::error_code error;
  // Compares the folders themselves, so two spellings of one path match; with the error argument,
  // a failed lookup gives false instead of an exception.
  return handheld != nullptr && fs::equivalent(handheld, folder, error);
}

}  // namespace

platform::HandheldFolderLock::BusyHandler CommandBusyHandler(const fs::path& folder, bool noWait) {
  // Captures copies, because the handler is called after this function has returned.
  return [folder, noWait](const std::string& holder) {
    // Tested before noWait, so the message gives this reason with or without the switch.
    if (IsSession(holder) && InsideSessionOf(folder)) {
      throw Error(kErrHandheld, "Handheld folder " + folder.string() + " is in use by " + holder +
                                    ", which this command runs inside: it cannot wait for it");
    }
    if (noWait) {
      throw Error(kErrHandheld, "Handheld folder " + folder.string() + " is in use by " + holder +
                                    " (not waiting: " + kNoWaitSwitch + ")");
    }
    SayWaiting(holder);
  };
}

platform::HandheldFolderLock::BusyHandler SessionBusyHandler(const fs::path& folder) {
  return [folder](const std::string& holder) {
    if (!IsSession(holder)) {
      SayWaiting(holder);
      return;
    }
    // Stays empty without a readable session file; the refusal below is thrown either way.
    std::string details;
    try {
      if (const auto session = platform::ReadSessionFile(folder)) {
        details = " (manager process " + std::to_string(session->managerPid) + ", started " +
                  session->started + ")";
      }
    } catch (const std::exception&) {
      // The lock alone says enough.
    }
    throw Error(kErrHandheld,
                "A HotSync session is already in progress on " + folder.string() + details);
  };
}

platform::HandheldFolderLock LockHandheldFolder(const fs::path& folder, const std::string& holder,
                                                bool noWait) {
  return platform::HandheldFolderLock(folder, holder, CommandBusyHandler(folder, noWait));
}

}  // namespace ardeno::tools
