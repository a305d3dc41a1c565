// A sync-suite stand-in for tests that only need the HotSync manager's log and
// user: a HotSync is always in progress, every log entry is kept, and there
// are no databases.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sync_suite.h"

namespace ardeno::testing {

struct SyncLogEntry {
  std::string text;
  bool flag = false;
};

class RecordingSyncSuite : public platform::SyncSuite {
 public:
  bool HotSyncInProgress() override { return true; }
  void AddLogEntry(const std::string& text, bool activity, int code, bool flag) override;
  std::string CurrentUserName() override { return user; }
  // Throws: these tests reach no handheld database.
  std::unique_ptr<platform::DatabaseQuery> NewDatabaseQuery() override;

  std::vector<SyncLogEntry> entries;
  std::string user = "Tester";
};

}  // namespace ardeno::testing
