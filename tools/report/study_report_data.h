// What the study team's report shows, read from the study database: the study's
// accounts and protocols, and for each participant the last HotSync and its
// outcome, the HotSyncs of a period, the sessions per day and the prompts
// sounded and answered (from the alarm audit entries), the sessions whose
// times the handheld's clock cannot have given, and the protocol versions the
// sessions were uploaded under. HotSync times are UTC; sessions and prompts
// are counted by the days of the handheld's own clock, the participant's local
// time.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "studydb/connection.h"
#include "tools/report/audit_trail_export.h"

namespace ardeno::tools {

// One row of the HotSync history.
struct HotSyncRecord {
  std::string start;               // ISO 8601 UTC
  std::optional<std::string> end;  // none: the HotSync never finished
  std::string outcome, detail;
  std::int64_t stored = 0, alreadyStored = 0, left = 0;
  bool protocolLoaded = false;
  std::string hostName;

  bool Failed() const { return !end || outcome == "failed"; }
};

// A protocol version the participant's sessions were uploaded under, from the
// first HotSync that uploaded records under it.
struct ProtocolVersionSpan {
  std::string version;
  std::string from;  // ISO 8601 UTC, that HotSync's start
};

// The first and last days (the handheld's, "YYYY-MM-DD") of stored diary sessions.
struct SessionSpan {
  std::string first, last;
};

struct ParticipantReport {
  std::string code;
  bool active = false;
  std::optional<std::string> lastSyncTime;  // ISO 8601 UTC, from tbl_Participant
  std::string lastSyncStatus;
  // Whole days from the last HotSync that ended by the period's end to its
  // last day; none when there was no such HotSync.
  std::optional<long> daysSinceSync;
  std::optional<HotSyncRecord> lastHotSync;  // the latest up to the period's end
  std::optional<std::string> lastEndedHotSync;  // ISO 8601 UTC, the start of the latest that
                                                // ended by the period's end
  std::optional<std::string> laterHotSync;   // ISO 8601 UTC, the first one after the period
  std::vector<HotSyncRecord> hotSyncs;       // in the period, oldest first
  std::vector<int> sessionsPerDay;           // one per day of the period
  // Per questionnaire (tbl_DeviceSession.SourceQuestionnaire), one per day of the period.
  std::map<std::string, std::vector<int>> sessionsPerQuestionnaire;
  int sessions = 0;                          // in the period
  int promptsSounded = 0, promptsAnswered = 0;  // in the period
  std::int64_t clockSuspectSessions = 0;        // up to the period's end
  std::vector<ProtocolVersionSpan> protocolVersions;  // up to the period's end, in order
  std::optional<SessionSpan> storedSessions;          // whenever they were

  bool HasData() const { return sessions > 0 || promptsSounded > 0 || promptsAnswered > 0; }
  // Synced, but only after the period's end.
  bool SyncedOnlyAfter() const { return !lastHotSync && !daysSinceSync && laterHotSync; }
};

// Where the period's last day came from.
enum class PeriodEnd { Given, LastHotSync, LastSession, Today };

struct StudyReport {
  std::vector<std::string> days;       // the period, "YYYY-MM-DD", oldest first
  PeriodEnd periodEnd = PeriodEnd::Given;
  std::vector<std::string> protocols;  // "ACCOUNT: PROTOCOL version V"
  // The protocol's name, or the account's when several protocols share one;
  // empty when neither names the study alone.
  std::string studyName;
  // The questionnaires of the period's sessions, in order of name.
  std::vector<std::string> questionnaires;
  std::optional<SessionSpan> storedSessions;  // of every participant
  bool hasHistory = true;              // false for a database no HotSync has written to yet
  bool protocolChanged = false;        // a participant's sessions came under two versions
  std::vector<ParticipantReport> participants;
  std::vector<SiteChanges> changesPerSite;  // recorded by the audit trail in the period

  bool HasData() const;
};

// The period is `dayCount` days ending with `lastDay` (YYYY-MM-DD). Without
// one it ends with the day of the last HotSync when the period then holds
// stored sessions, else with the day of the last stored session, or today
// when none is stored.
// Brings an older database's added tables up to date first.
StudyReport ReadStudyReport(studydb::Connection& connection,
                            const std::optional<std::string>& lastDay, int dayCount);

}  // namespace ardeno::tools
