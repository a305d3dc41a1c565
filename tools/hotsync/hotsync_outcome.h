// What a HotSync came to, from what the conduit left behind: its exit status,
// what it reported through its outcome file and the message boxes it showed,
// never the sync log, which handheld data can write into. One line for the
// user and whether the HotSync did its job.
#pragma once

#include <string>
#include <vector>

#include "tools/hotsync/dialog_log_reader.h"

namespace ardeno::tools {

struct HotSyncEvidence {
  int exitStatus = 0;
  // The lines the conduit wrote to the file ARDENO_OUTCOME_FILE named.
  std::string conduitReport;
  std::vector<RecordedBox> boxes;
  // The conduit is ardenosync, whose silence means it found no participant code.
  bool standardConduit = false;
  std::string handheld;  // for the fix of a missing participant code
  bool hasSettingsDatabase = true;  // the handheld holds Personalization-Tqvs
  std::string debugFolder;  // where the conduit looks for the database in debug mode
};

struct HotSyncOutcome {
  bool succeeded = true;
  std::string line;  // "HotSync succeeded: ..." or "HotSync failed: ..."
};

HotSyncOutcome JudgeHotSync(const HotSyncEvidence& evidence);

}  // namespace ardeno::tools
