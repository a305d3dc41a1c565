// The sync suite over the handheld folder of the HotSync session in progress.
#include "platform/folder_sync_suite.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/error.h"
#include "platform/handheld_folder.h"
#include "platform/palm_database_query.h"
#include "platform/palm_file_io.h"
#include "platform/palm_store.h"

namespace ardeno::platform {

namespace fs = std::filesystem;

namespace {

struct ActiveSession {
  fs::path folder;
  HotSyncSession session;
};

// The folder that ARDENO_HANDHELD, set to `value`, names.
fs::path HandheldFolder(const char* value) {
  std::error_code error;
  if (!fs::is_directory(value, error)) {
    throw Error(kErrHandheld,
                std::string(kHandheldVariable) + " names no folder: \"" + value + "\"");
  }
  return fs::path(value);
}

}  // namespace

struct FolderSyncSuite::SessionCache {
  std::mutex mutex;
  std::string variable;  // ARDENO_HANDHELD when the file was read
  FileIdentity file;
  std::optional<ActiveSession> active;
};

namespace {

// The session in progress, read from the file only when the file is not the
// one last read.
std::optional<ActiveSession> FindSession(FolderSyncSuite::SessionCache& cache) {
  const char* value = std::getenv(kHandheldVariable);
  if (value == nullptr) return std::nullopt;
  const std::lock_guard guard(cache.mutex);
  const fs::path sessionFile = fs::path(value) / kSessionFileName;
  FileIdentity now;
  try {
    now = Identify(sessionFile);
  } catch (const Error&) {
    // Read below, which tells why the folder or the file cannot be read.
  }
  if (cache.active && now.present && cache.variable == value && cache.file == now) {
    return cache.active;
  }
  cache.active.reset();
  const fs::path folder = HandheldFolder(value);
  std::optional<HotSyncSession> session = ReadSessionFile(folder);
  if (!session) return std::nullopt;
  ActiveSession active{folder, std::move(*session)};
  if (now.present) {
    cache.variable = value;
    cache.file = now;
    cache.active = active;
  }
  return active;
}

ActiveSession RequireSession(FolderSyncSuite::SessionCache& cache) {
  std::optional<ActiveSession> active;
  try {
    active = FindSession(cache);
  } catch (const Error& error) {
    throw Error(kErrNoHotSync, "No HotSync session: " + error.description());
  }
  if (!active) {
    throw Error(kErrNoHotSync,
                "No HotSync session: the sync suite works only while a HotSync is in progress");
  }
  return std::move(*active);
}

}  // namespace

FolderSyncSuite::FolderSyncSuite() : sessions_(std::make_shared<SessionCache>()) {}

bool FolderSyncSuite::HotSyncInProgress() { return FindSession(*sessions_).has_value(); }

void FolderSyncSuite::AddLogEntry(const std::string& text, bool, int, bool) {
  AppendSyncLog(RequireSession(*sessions_).folder, text);
}

std::string FolderSyncSuite::CurrentUserName() { return RequireSession(*sessions_).session.user; }

std::unique_ptr<DatabaseQuery> FolderSyncSuite::NewDatabaseQuery() {
  return NewStoreDatabaseQuery(
      [sessions = sessions_] { return PalmStore(RequireSession(*sessions).folder); });
}

}  // namespace ardeno::platform
