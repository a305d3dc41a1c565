// The sync suite over the handheld folder of the HotSync session in progress.
#include "platform/folder_sync_suite.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/error.h"
#include "platform/handheld_folder.h"
#include "platform/palm_database_query.h"
#include "platform/palm_store.h"

namespace ardeno::platform {

namespace fs = std::filesystem;

namespace {

struct ActiveSession {
  fs::path folder;
  HotSyncSession session;
};

// The folder ARDENO_HANDHELD names, or nothing when the variable is unset.
std::optional<fs::path> HandheldFolder() {
  const char* value = std::getenv(kHandheldVariable);
  if (value == nullptr) return std::nullopt;
  std::error_code error;
  if (!fs::is_directory(value, error)) {
    throw Error(kErrHandheld,
                std::string(kHandheldVariable) + " names no folder: \"" + value + "\"");
  }
  return fs::path(value);
}

std::optional<ActiveSession> FindSession() {
  const std::optional<fs::path> folder = HandheldFolder();
  if (!folder) return std::nullopt;
  std::optional<HotSyncSession> session = ReadSessionFile(*folder);
  if (!session) return std::nullopt;
  return ActiveSession{*folder, std::move(*session)};
}

ActiveSession RequireSession() {
  std::optional<ActiveSession> active;
  try {
    active = FindSession();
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

bool FolderSyncSuite::HotSyncInProgress() { return FindSession().has_value(); }

void FolderSyncSuite::AddLogEntry(const std::string& text, bool, int, bool) {
  AppendSyncLog(RequireSession().folder, text);
}

std::string FolderSyncSuite::CurrentUserName() { return RequireSession().session.user; }

std::unique_ptr<DatabaseQuery> FolderSyncSuite::NewDatabaseQuery() {
  return NewStoreDatabaseQuery([] { return PalmStore(RequireSession().folder); });
}

}  // namespace ardeno::platform
