// A temporary handheld folder with a HotSync session in progress, for tests
// that go through the real sync suite, plus the few things such tests do to
// it: put databases in, look at them and read the sync log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/palm_database_file.h"
#include "platform/sync_suite.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::testing {

class SessionFolder {
 public:
  explicit SessionFolder(const std::string& user = "Test User");
  SessionFolder(const SessionFolder&) = delete;
  SessionFolder& operator=(const SessionFolder&) = delete;

  const std::filesystem::path& path() const { return folder_.path(); }

  // Adds a record database holding `records` in order (their uniqueId is
  // ignored; attributes and category are kept) and, when not empty, the
  // application info block. Returns the unique ids the records received.
  std::vector<std::uint32_t> AddDatabase(const std::string& name,
                                         const std::vector<platform::HandheldRecord>& records = {},
                                         const platform::Bytes& appInfo = {},
                                         const std::string& creator = "Tqvs");

  bool HasDatabase(const std::string& name) const;
  // The database as it stands now, straight from the store.
  std::shared_ptr<const platform::PalmDatabase> Load(const std::string& name) const;
  // The database's file, brought up to date so that other programs can read it.
  std::filesystem::path SettledFile(const std::string& name) const;

  // The sync log's entries, one per line, and a way to start it afresh.
  std::vector<std::string> SyncLog() const;
  void ClearSyncLog() const;

  // Ends the HotSync: the folder stays, the session file goes.
  void EndSession() const;

 private:
  TemporaryHandheld folder_;
  ScopedHandheldSession session_;
};

// A record to hand to AddDatabase.
platform::HandheldRecord MakeRecord(const platform::Bytes& bytes, std::uint8_t attributes = 0,
                                    std::uint8_t category = 0);

}  // namespace ardeno::testing
