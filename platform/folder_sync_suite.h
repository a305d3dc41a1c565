// The handheld stand-in: the sync suite's operations over a folder of Palm
// database files. The folder is the one ARDENO_HANDHELD names for the HotSync
// session in progress.
#pragma once

#include <memory>
#include <string>

#include "platform/sync_suite.h"

namespace ardeno::platform {

class FolderSyncSuite : public SyncSuite {
 public:
  bool HotSyncInProgress() override;
  void AddLogEntry(const std::string& text, bool activity, int code, bool flag) override;
  std::string CurrentUserName() override;
  std::unique_ptr<DatabaseQuery> NewDatabaseQuery() override;
};

}  // namespace ardeno::platform
