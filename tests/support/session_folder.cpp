// The temporary handheld folder with a HotSync session, over the real store.
#include "tests/support/session_folder.h"

#include <fstream>

#include "platform/handheld_folder.h"
#include "platform/palm_database_change.h"
#include "platform/palm_file_name.h"
#include "platform/palm_store.h"
#include "platform/text_encoding.h"

namespace ardeno::testing {

namespace fs = std::filesystem;

// Gives a test a temporary folder with a session on it and reaches the databases inside through
// the real store. The database methods each build their own PalmStore on path(), so they share the
// folder and no store object, while the sync log is read and removed as a plain file. The folder
// member is declared before the session member and so exists before the session starts and
// outlives it.
SessionFolder::SessionFolder(const std::string& user) : session_(folder_.path(), user) {}

std::vector<std::uint32_t> SessionFolder::AddDatabase(
    const std::string& name, const std::vector<platform::HandheldRecord>& records,
    const platform::Bytes& appInfo, const std::string& creator) {
  platform::PalmStore store(path());
  store.Create({name, creator, "DATA", 0, 1, false});
  if (!appInfo.empty()) store.WriteAppInfoBlock(name, appInfo);
  std::vector<std::uint32_t> ids;
  for (const platform::HandheldRecord& record : records) {
    // The record's own uniqueId is not passed on; ids[i] belongs to records[i].
    ids.push_back(store.WriteRecord(name, 0, record.category, record.attributes, record.bytes));
  }
  return ids;
}

bool SessionFolder::HasDatabase(const std::string& name) const {
  return platform::PalmStore(path()).Exists(name);
}

std::shared_ptr<const platform::PalmDatabase> SessionFolder::Load(const std::string& name) const {
  // Builds a separate PalmDatabase, because the store used here is gone when the statement ends.
  return std::make_shared<const platform::PalmDatabase>(
      platform::PalmStore(path()).Load(name)->database());
}

fs::path SessionFolder::SettledFile(const std::string& name) const {
  platform::PalmStore(path()).Settle();
  const std::string stem = platform::EncodeDatabaseFileStem(platform::Utf8ToCp1252(name));
  // The record extension is tried first; when neither file exists the result is an empty path.
  for (const char* extension : {platform::kRecordDatabaseExtension,
                                platform::kResourceDatabaseExtension}) {
    const fs::path file = path() / (stem + extension);
    if (fs::exists(file)) return file;
  }
  return {};
}

std::vector<std::string> SessionFolder::SyncLog() const {
  std::vector<std::string> entries;
  std::ifstream log(path() / platform::kSyncLogFileName);
  // A log that does not exist fails the first getline and so gives an empty list.
  for (std::string line; std::getline(log, line);) entries.push_back(line);
  return entries;
}

void SessionFolder::ClearSyncLog() const {
  std::error_code ignored;
  fs::remove(path() / platform::kSyncLogFileName, ignored);
}

void SessionFolder::EndSession() const { platform::RemoveSessionFile(path()); }

platform::HandheldRecord MakeRecord(const platform::Bytes& bytes, std::uint8_t attributes,
                                    std::uint8_t category) {
  platform::HandheldRecord record;
  record.attributes = attributes;
  record.category = category;
  record.bytes = bytes;
  return record;
}

}  // namespace ardeno::testing
