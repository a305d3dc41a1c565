// A sync-suite stand-in that keeps the log entries.
#include "tests/support/recording_sync_suite.h"

#include "platform/error.h"

namespace ardeno::testing {

void RecordingSyncSuite::AddLogEntry(const std::string& text, bool, int, bool flag) {
  entries.push_back({text, flag});
}

std::unique_ptr<platform::DatabaseQuery> RecordingSyncSuite::NewDatabaseQuery() {
  throw Error(kErrHandheld, "no handheld databases in this test");
}

}  // namespace ardeno::testing
