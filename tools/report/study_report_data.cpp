// Reading the report's figures; each query groups in the database, so the work
// grows with the rows once, not with participants times rows.
#include "tools/report/study_report_data.h"

#include <ctime>

#include "studydb/recordset.h"
#include "tools/report/study_results.h"

namespace ardeno::tools {

namespace {

std::string DayText(std::time_t when) {
  std::tm utc{};
  ::gmtime_r(&when, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

std::time_t DayStart(const std::string& day) {
  std::tm utc{};
  utc.tm_year = std::stoi(day.substr(0, 4)) - 1900;
  utc.tm_mon = std::stoi(day.substr(5, 2)) - 1;
  utc.tm_mday = std::stoi(day.substr(8, 2));
  return ::timegm(&utc);
}

std::vector<std::string> Period(const std::string& lastDay, int dayCount) {
  std::vector<std::string> days;
  const std::time_t last = DayStart(lastDay);
  for (int i = dayCount - 1; i >= 0; --i) days.push_back(DayText(last - 86400L * i));
  return days;
}

std::map<std::string, std::size_t> IndexByCode(const std::vector<ParticipantReport>& list) {
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < list.size(); ++i) index.emplace(list[i].code, i);
  return index;
}

}  // namespace

std::string TodayUtc() { return DayText(std::time(nullptr)); }

StudyReport ReadStudyReport(studydb::Connection& connection, const std::string& lastDay,
                            int dayCount) {
  StudyReport report;
  report.days = Period(lastDay, dayCount);
  const std::string& first = report.days.front();

  studydb::Recordset participants;
  participants.Open(connection,
                    "SELECT ParticipantCode, Active <> 0, LastSyncTime, LastSyncStatus, "
                    "CAST(julianday(date(?, '+1 day')) - julianday(LastSyncTime) AS INTEGER) "
                    "FROM tbl_Participant ORDER BY ParticipantCode",
                    {lastDay});
  for (; !participants.Eof(); participants.MoveNext()) {
    ParticipantReport p;
    p.code = participants.Field(0).IsNull() ? "" : participants.Field(0).ToText();
    p.active = !participants.Field(1).IsNull() && participants.Field(1).AsInteger() != 0;
    if (!participants.Field(2).IsNull()) p.lastSyncTime = participants.Field(2).ToText();
    p.lastSyncStatus = participants.Field(3).IsNull() ? "" : participants.Field(3).ToText();
    if (!participants.Field(4).IsNull()) p.daysSinceSync = participants.Field(4).AsInteger();
    p.sessionsPerDay.assign(report.days.size(), 0);
    report.participants.push_back(std::move(p));
  }
  const auto index = IndexByCode(report.participants);

  studydb::Recordset perDay;
  perDay.Open(connection,
              "SELECT ParticipantCode, date(BeginTime), count(*) FROM tbl_DeviceSession WHERE "
              "SourceQuestionnaire IS NOT ? AND BeginTime >= ? AND BeginTime < date(?, '+1 day') "
              "GROUP BY ParticipantCode, date(BeginTime)",
              {kAuditQuestionnaire, first, lastDay});
  std::map<std::string, std::size_t> dayIndex;
  for (std::size_t i = 0; i < report.days.size(); ++i) dayIndex.emplace(report.days[i], i);
  for (; !perDay.Eof(); perDay.MoveNext()) {
    const auto who = index.find(perDay.Field(0).IsNull() ? "" : perDay.Field(0).ToText());
    const auto day = dayIndex.find(perDay.Field(1).IsNull() ? "" : perDay.Field(1).ToText());
    if (who == index.end() || day == dayIndex.end()) continue;
    ParticipantReport& p = report.participants[who->second];
    const int count = static_cast<int>(perDay.Field(2).AsInteger());
    p.sessionsPerDay[day->second] = count;
    p.sessions += count;
  }

  studydb::Recordset prompts;
  prompts.Open(connection,
               "SELECT s.ParticipantCode, sum(r.Item LIKE '%Alarm sounded'), "
               "sum(r.Item LIKE '%Alarm answered') FROM tbl_DeviceSession s JOIN tbl_Result r "
               "ON r.SessionID = s.SessionID WHERE s.SourceQuestionnaire = ? AND r.ResultTime >= "
               "? AND r.ResultTime < date(?, '+1 day') GROUP BY s.ParticipantCode",
               {kAuditQuestionnaire, first, lastDay});
  for (; !prompts.Eof(); prompts.MoveNext()) {
    const auto who = index.find(prompts.Field(0).IsNull() ? "" : prompts.Field(0).ToText());
    if (who == index.end()) continue;
    ParticipantReport& p = report.participants[who->second];
    p.promptsSounded = static_cast<int>(prompts.Field(1).AsInteger());
    p.promptsAnswered = static_cast<int>(prompts.Field(2).AsInteger());
  }
  return report;
}

}  // namespace ardeno::tools
