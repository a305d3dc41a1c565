// The yardstick of the team's commands: the database engine's own client
// writing the answers with their sessions as CSV, the rows `ardeno results`
// reads, in one query.
#pragma once

#include <filesystem>
#include <string>

#include "bench/timed_process.h"

namespace ardeno::bench {

// Every answer of a questionnaire session with its session and the HotSync
// that stored it, ordered by session; the alarm audit's rows are left out.
inline constexpr const char* kAnswerRowsQuery =
    "SELECT s.ParticipantCode, s.SourceQuestionnaire, s.SessionID, s.BeginTime, s.EndTime, "
    "r.Item, r.result, r.ResultTime, r.ResultId, h.HistoryId "
    "FROM tbl_DeviceSession s JOIN tbl_Result r ON r.SessionID = s.SessionID "
    "LEFT JOIN (SELECT SessionID, min(HistoryId) AS HistoryId FROM tbl_UploadLedger "
    "GROUP BY SessionID) h ON h.SessionID = s.SessionID "
    "WHERE s.SourceQuestionnaire IS NULL OR s.SourceQuestionnaire <> 'Alarm Audit' "
    "ORDER BY s.SessionID, r.ResultId";

// The `sqlcipher` shell's `.mode csv` of the query on the keyed file, or
// `psql`'s COPY of it TO STDOUT as CSV; the CSV, with a header line, goes to
// output. The shell's script is written into folder.
TimedCommand EngineExport(const std::string& address, bool onServer,
                          const std::filesystem::path& folder, const std::filesystem::path& output);

}  // namespace ardeno::bench
