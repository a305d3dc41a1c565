// What the study team's report shows, read from the study database: for each
// participant the last HotSync, the sessions per day of a period and the
// prompts sounded and answered (from the alarm audit entries).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "studydb/connection.h"

namespace ardeno::tools {

struct ParticipantReport {
  std::string code;
  bool active = false;
  std::optional<std::string> lastSyncTime;  // UTC, "YYYY-MM-DD HH:MM:SS"
  std::string lastSyncStatus;
  std::optional<long> daysSinceSync;        // whole days before the report's last day
  std::vector<int> sessionsPerDay;          // one per day of the period
  int sessions = 0;                         // in the period
  int promptsSounded = 0, promptsAnswered = 0;  // in the period
};

struct StudyReport {
  std::vector<std::string> days;  // the period, "YYYY-MM-DD", oldest first
  std::vector<ParticipantReport> participants;
};

// The period is `dayCount` days ending with `lastDay` (YYYY-MM-DD).
StudyReport ReadStudyReport(studydb::Connection& connection, const std::string& lastDay,
                            int dayCount);

// Today's date in UTC, "YYYY-MM-DD".
std::string TodayUtc();

}  // namespace ardeno::tools
