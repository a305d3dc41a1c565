// The handheld stand-in: the sync suite's operations over a folder of Palm
// database files. The folder is the one ARDENO_HANDHELD names for the HotSync
// session in progress. The session file is read again only when it changed,
// so that an operation on a record costs one look at it.
#pragma once

#include <memory>
#include <string>

#include "platform/sync_suite.h"

namespace ardeno::platform {

class FolderSyncSuite : public SyncSuite {
 public:
  FolderSyncSuite();

  bool HotSyncInProgress() override;
  void AddLogEntry(const std::string& text, bool activity, int code, bool flag) override;
  std::string CurrentUserName() override;
  std::unique_ptr<DatabaseQuery> NewDatabaseQuery() override;

  // The session file as last read, shared with the database queries handed out.
  struct SessionCache;

 private:
  std::shared_ptr<SessionCache> sessions_;
};

}  // namespace ardeno::platform
