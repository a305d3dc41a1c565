// The HotSync history of the study database (tbl_SyncHistory): a row written
// when a HotSync starts and completed when it ends, each in a transaction of
// its own, so that a HotSync that failed keeps its row and one that was killed
// shows as never finished.
#pragma once

#include <cstdint>
#include <string>

#include "studydb/connection.h"
#include "studydb/value.h"

namespace ardeno::studydb {

inline constexpr const char* kOutcomeSucceeded = "succeeded";
inline constexpr const char* kOutcomeIncomplete = "incomplete";
inline constexpr const char* kOutcomeFailed = "failed";

struct SyncStart {
  std::string participantCode;
  DateTime startTime;  // UTC
  std::string hostName;
  std::string conduitVersion;
};

struct SyncEnd {
  DateTime endTime;  // UTC
  std::string outcome;
  std::string detail;  // why, when the outcome is not kOutcomeSucceeded
  std::int64_t recordsStored = 0;
  std::int64_t recordsAlreadyStored = 0;
  std::int64_t recordsLeft = 0;
  bool protocolLoaded = false;
};

// Adds the history table when the database has none yet, then the row of a
// starting HotSync; returns the row's key. Throws ardeno::Error on failure.
std::int64_t RecordSyncStart(Connection& connection, const SyncStart& start);

// Completes the row. Throws ardeno::Error on failure.
void RecordSyncEnd(Connection& connection, std::int64_t historyId, const SyncEnd& end);

}  // namespace ardeno::studydb
