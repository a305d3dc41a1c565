// The HotSync history of the study database (tbl_SyncHistory): a row written
// when a HotSync starts and completed when it ends, each in a transaction of
// its own, so that a HotSync that failed keeps its row and one that was killed
// shows as never finished.
#pragma once

#include <cstdint>
#include <optional>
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
  std::string desktopZone;  // IANA name; empty when TZ holds a rule, not a zone's name
  std::int64_t desktopUtcOffsetMinutes = 0;  // east of UTC
};

struct SyncEnd {
  DateTime endTime;  // UTC
  std::string outcome;
  std::string detail;  // why, when the outcome is not kOutcomeSucceeded
  std::int64_t recordsStored = 0;
  std::int64_t recordsAlreadyStored = 0;
  std::int64_t recordsLeft = 0;
  bool protocolLoaded = false;
  // What the handheld's protocol table held when the upload read it.
  std::optional<std::string> protocolVersion;
  std::int64_t clockSuspectSessions = 0;
};

// Brings an older database's added tables up to date, then adds the row of a
// starting HotSync; returns the row's key. Throws ardeno::Error on failure.
std::int64_t RecordSyncStart(Connection& connection, const SyncStart& start);

// Completes the row. Throws ardeno::Error on failure.
void RecordSyncEnd(Connection& connection, std::int64_t historyId, const SyncEnd& end);

}  // namespace ardeno::studydb
