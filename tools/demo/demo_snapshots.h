// What the demo looks at before and after each HotSync: the handheld's
// databases, the study database's session and answer rows with the
// participant's sync status, and the message boxes the conduit showed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/palm_database_file.h"
#include "tools/demo/demo_setup.h"

namespace ardeno::tools {

using HandheldSnapshot = std::map<std::string, std::vector<platform::PalmRecord>>;

HandheldSnapshot SnapshotHandheld(const std::filesystem::path& handheld);

// One line per database that appeared, went or changed, such as
// "Session-Tqvs: 52 records, dirty flags cleared on 52".
std::vector<std::string> HandheldChanges(const HandheldSnapshot& before,
                                         const HandheldSnapshot& after);

// Records of a database that carry the dirty flag (0 for a missing database).
std::size_t DirtyRecords(const HandheldSnapshot& snapshot, const std::string& database);

struct StudySnapshot {
  std::int64_t diarySessions = 0;  // rows of tbl_DeviceSession but "Alarm Audit" ones
  std::int64_t auditSessions = 0;  // "Alarm Audit" rows
  std::int64_t answers = 0;        // rows of tbl_Result under diary sessions
  std::int64_t auditEntries = 0;   // rows of tbl_Result under "Alarm Audit" sessions
  std::string lastSyncStatus;      // of the demo participant
};

StudySnapshot SnapshotStudy(const DemoLayout& layout, const std::string& password);

// The texts of the message boxes in the dialog log, in order.
std::vector<std::string> MessageBoxTexts(const std::filesystem::path& dialogLog);

}  // namespace ardeno::tools
