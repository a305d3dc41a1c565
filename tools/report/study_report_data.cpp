// Reading the report's figures with SQL both kinds of study database read
// alike; days are counted here, so the work grows with the rows once, not with
// participants times rows.
#include "tools/report/study_report_data.h"

#include <algorithm>
#include <map>
#include <set>

#include "studydb/added_tables_schema.h"
#include "studydb/date_text.h"
#include "studydb/recordset.h"
#include "studydb/statement.h"
#include "tools/report/study_results.h"

namespace ardeno::tools {

namespace {

// Fills one StudyReport in steps that build on each other. ReadStudyReport first settles the
// period, then reads the participants, and the readers of sessions, prompts and HotSyncs find
// their participant by code in that list and pass over codes it lacks. Days are YYYY-MM-DD texts,
// whose order as strings is their order in time. The period runs from days.front() up to, but not
// including, the day called `after`.
std::string TextOf(const studydb::Value& value) { return value.IsNull() ? "" : value.ToText(); }

// Takes a boolean or an integer other than 0 as set. Null and other kinds of value count as not
// set.
bool Flag(const studydb::Value& value) {
  if (value.kind() == studydb::Value::Kind::Boolean) return value.AsBoolean();
  return value.kind() == studydb::Value::Kind::Integer && value.AsInteger() != 0;
}

std::int64_t Number(const studydb::Value& value) { return value.IsNull() ? 0 : value.AsInteger(); }

// Filled from the back, one day earlier per step: "2025-03-02" with a count of 3 gives 2025-02-28,
// 2025-03-01 and 2025-03-02. The count must be at least 1, since callers take the first day of the
// result.
std::vector<std::string> Period(const std::string& lastDay, int dayCount) {
  std::vector<std::string> days(static_cast<std::size_t>(dayCount));
  std::string day = lastDay;
  for (std::size_t i = days.size(); i-- > 0; day = studydb::DayBefore(day)) days[i] = day;
  return days;
}

// Holds positions in the list, so the list must not be sorted or changed in length while the index
// is in use. Codes must match exactly, and of two equal ones the first counts.
std::map<std::string, std::size_t> IndexByCode(const std::vector<ParticipantReport>& list) {
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < list.size(); ++i) index.emplace(list[i].code, i);
  return index;
}

void ReadProtocols(studydb::Connection& connection, StudyReport& report) {
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT a.Name, p.Name, p.Version FROM tbl_Protocol p LEFT JOIN tbl_Account a ON "
            "a.AccountId = p.AccountId ORDER BY p.ProtocolId");
  // A protocol without an account enters as an empty account name, so beside one that has an
  // account it makes two.
  std::set<std::string> accounts, names;
  for (; !rows.Eof(); rows.MoveNext()) {
    std::string line = TextOf(rows.Field(0));
    accounts.insert(line);
    names.insert(TextOf(rows.Field(1)));
    // The LEFT JOIN keeps protocols without an account, whose line then starts with the protocol's
    // name and no ": ".
    line += (line.empty() ? "" : ": ") + TextOf(rows.Field(1));
    if (!rows.Field(2).IsNull()) line += " version " + rows.Field(2).ToText();
    report.protocols.push_back(line);
  }
  // A protocol name shared by the whole list names the study, or failing that a shared account.
  // With several of both, or no protocols, the name is left as it was.
  if (names.size() == 1) {
    report.studyName = *names.begin();
  } else if (accounts.size() == 1) {
    report.studyName = *accounts.begin();
  }
}

// The day the handheld gave a stored session, "YYYY-MM-DD"; empty when unreadable.
std::string SessionDay(const studydb::Value& beginTime) {
  const std::string day = studydb::IsoUtcTime(beginTime).value_or("").substr(0, 10);
  return studydb::IsCalendarDay(day) ? day : "";
}

void Widen(std::optional<SessionSpan>& span, const std::string& first, const std::string& last) {
  if (!span) {
    span = SessionSpan{first, last};
    return;
  }
  // Comparing as text works because the days are zero-padded with the year first: "2025-02-28"
  // sorts before "2025-03-01".
  span->first = std::min(span->first, first);
  span->last = std::max(span->last, last);
}

// Each participant's first and last stored session, and the whole study's.
std::map<std::string, SessionSpan> ReadStoredSessions(studydb::Connection& connection,
                                                      StudyReport& report) {
  studydb::Recordset rows;
  // The test for NULL is needed because NULL <> ? is not true in SQL, and sessions naming no
  // questionnaire would drop out.
  rows.Open(connection,
            "SELECT ParticipantCode, min(BeginTime), max(BeginTime) FROM tbl_DeviceSession "
            "WHERE SourceQuestionnaire IS NULL OR SourceQuestionnaire <> ? "
            "GROUP BY ParticipantCode",
            {kAuditQuestionnaire});
  std::map<std::string, SessionSpan> spans;
  for (; !rows.Eof(); rows.MoveNext()) {
    const std::string first = SessionDay(rows.Field(1)), last = SessionDay(rows.Field(2));
    // If either end is unreadable the participant gets no span, and the study's span is not
    // widened by the other end.
    if (first.empty() || last.empty()) continue;
    spans[TextOf(rows.Field(0))] = {first, last};
    Widen(report.storedSessions, first, last);
  }
  return spans;
}

void ReadParticipants(studydb::Connection& connection,
                      const std::map<std::string, SessionSpan>& storedSessions,
                      StudyReport& report) {
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT ParticipantCode, Active, LastSyncTime, LastSyncStatus FROM tbl_Participant");
  for (; !rows.Eof(); rows.MoveNext()) {
    ParticipantReport p;
    p.code = TextOf(rows.Field(0));
    p.active = Flag(rows.Field(1));
    p.lastSyncTime = studydb::IsoUtcTime(rows.Field(2));
    p.lastSyncStatus = TextOf(rows.Field(3));
    // Sized from the period, so report.days must be filled before this runs. ReadSessionsPerDay
    // then counts into it by position.
    p.sessionsPerDay.assign(report.days.size(), 0);
    if (const auto span = storedSessions.find(p.code); span != storedSessions.end()) {
      p.storedSessions = span->second;
    }
    report.participants.push_back(std::move(p));
  }
  // Sorted before any index of positions is built from the list.
  std::sort(report.participants.begin(), report.participants.end(),
            [](const ParticipantReport& a, const ParticipantReport& b) { return a.code < b.code; });
}

void ReadSessionsPerDay(studydb::Connection& connection, const std::string& after,
                        StudyReport& report) {
  const auto index = IndexByCode(report.participants);
  std::map<std::string, std::size_t> dayIndex;
  // Maps a day to its position in the period, so placing a session takes one lookup instead of a
  // walk through the days.
  for (std::size_t i = 0; i < report.days.size(); ++i) dayIndex.emplace(report.days[i], i);
  // Read as the rows come: a study's whole history is never held.
  studydb::Statement rows(*connection.handle(),
            "SELECT ParticipantCode, BeginTime, SourceQuestionnaire FROM tbl_DeviceSession WHERE "
            "(SourceQuestionnaire IS NULL OR SourceQuestionnaire <> ?) AND BeginTime >= ? AND "
            "BeginTime < ?",
            {kAuditQuestionnaire, report.days.front(), after}, studydb::Statement::Streamed{});
  std::set<std::string> questionnaires;
  while (rows.Step()) {
    const auto who = index.find(TextOf(rows.ColumnValue(0)));
    const std::string begin = studydb::IsoUtcTime(rows.ColumnValue(1)).value_or("");
    const auto day = dayIndex.find(begin.substr(0, 10));
    // A session counts only with a listed participant and a readable day of the period. An
    // unreadable time has an empty day, which is not in the map.
    if (who == index.end() || day == dayIndex.end()) continue;
    ParticipantReport& p = report.participants[who->second];
    ++p.sessionsPerDay[day->second];
    ++p.sessions;
    const studydb::Value named = rows.ColumnValue(2);
    const std::string questionnaire = named.IsNull() ? "no questionnaire named" : TextOf(named);
    questionnaires.insert(questionnaire);
    std::vector<int>& perDay = p.sessionsPerQuestionnaire[questionnaire];
    // Gives a questionnaire seen for the first time a zero for each day, and changes nothing
    // afterwards.
    perDay.resize(report.days.size());
    ++perDay[day->second];
  }
  // The set has already removed duplicates and put the names in order.
  report.questionnaires.assign(questionnaires.begin(), questionnaires.end());
}

void ReadPrompts(studydb::Connection& connection, const std::string& after, StudyReport& report) {
  const auto index = IndexByCode(report.participants);
  studydb::Recordset rows;
  // A CASE without ELSE gives NULL, which count() skips, so each count covers just the entries
  // that end in its text. The period is applied to the time of the entry, not to the begin of its
  // session.
  rows.Open(connection,
            "SELECT s.ParticipantCode, count(CASE WHEN r.Item LIKE ? THEN 1 END), "
            "count(CASE WHEN r.Item LIKE ? THEN 1 END) FROM tbl_DeviceSession s JOIN tbl_Result "
            "r ON r.SessionID = s.SessionID WHERE s.SourceQuestionnaire = ? AND r.ResultTime >= "
            "? AND r.ResultTime < ? GROUP BY s.ParticipantCode",
            {"%Alarm sounded", "%Alarm answered", kAuditQuestionnaire, report.days.front(),
             after});
  for (; !rows.Eof(); rows.MoveNext()) {
    const auto who = index.find(TextOf(rows.Field(0)));
    if (who == index.end()) continue;
    ParticipantReport& p = report.participants[who->second];
    p.promptsSounded = static_cast<int>(rows.Field(1).AsInteger());
    p.promptsAnswered = static_cast<int>(rows.Field(2).AsInteger());
  }
}

// A version that differs from the one before starts a span.
void NoteProtocolVersion(ParticipantReport& p, const studydb::Value& version,
                         std::int64_t recordsStored, const std::string& start) {
  // A HotSync that stored no records says nothing about the version answers were given under, so
  // it starts no span.
  if (version.IsNull() || recordsStored == 0) return;
  const std::string text = version.ToText();
  // Compared with the latest span only, so a return to an old version starts a new one. Versions
  // 1, 1, 2, 1 give three spans, from the first, third and fourth HotSync. This needs the HotSyncs
  // in order of time.
  if (p.protocolVersions.empty() || p.protocolVersions.back().version != text) {
    p.protocolVersions.push_back({text, start});
  }
}

bool HasHistory(studydb::Connection& connection) {
  studydb::Recordset rows;
  rows.Open(connection, "SELECT count(*) FROM tbl_SyncHistory");
  // count(*) gives a row even for an empty table, so the field can be read without testing for the
  // end.
  return rows.Field(0).AsInteger() > 0;
}

// Every HotSync up to the period's end: the last one of each participant,
// those of the period, the suspect sessions and the protocol versions; and
// the first one after it.
void ReadHotSyncs(studydb::Connection& connection, const std::string& after,
                  StudyReport& report) {
  report.hasHistory = HasHistory(connection);
  const auto index = IndexByCode(report.participants);
  // Read as the rows come: a study's whole history is never held.
  studydb::Statement rows(*connection.handle(),
            "SELECT ParticipantCode, StartTime, EndTime, Outcome, Detail, RecordsStored, "
            "RecordsAlreadyStored, RecordsLeft, ProtocolLoaded, HostName, HistoryId, "
            "ClockSuspectSessions, ProtocolVersion FROM tbl_SyncHistory "
            "ORDER BY StartTime, HistoryId",
            {}, studydb::Statement::Streamed{});
  // The order by StartTime matters here: later rows overwrite the last HotSync, while the first
  // row after the period is the one kept as laterHotSync.
  while (rows.Step()) {
    const auto who = index.find(TextOf(rows.ColumnValue(0)));
    if (who == index.end()) continue;
    HotSyncRecord record{studydb::IsoUtcTime(rows.ColumnValue(1)).value_or(""),
                         studydb::IsoUtcTime(rows.ColumnValue(2)),
                         TextOf(rows.ColumnValue(3)),
                         TextOf(rows.ColumnValue(4)),
                         Number(rows.ColumnValue(5)),
                         Number(rows.ColumnValue(6)),
                         Number(rows.ColumnValue(7)),
                         Flag(rows.ColumnValue(8)),
                         TextOf(rows.ColumnValue(9))};
    ParticipantReport& p = report.participants[who->second];
    // A time on the day `after` has that day as its beginning and is longer, so it compares as
    // greater and falls outside. An unreadable start is empty text and compares as earlier than
    // any day.
    if (record.start >= after) {
      if (!p.laterHotSync) p.laterHotSync = record.start;
      continue;
    }
    // Summed over the history up to the period's end, not just over the period's days.
    p.clockSuspectSessions += Number(rows.ColumnValue(11));
    NoteProtocolVersion(p, rows.ColumnValue(12), record.stored, record.start);
    report.protocolChanged = report.protocolChanged || p.protocolVersions.size() > 1;
    // A HotSync without an end time still becomes lastHotSync below, but does not count as one
    // that ended.
    if (record.end) p.lastEndedHotSync = record.start;
    p.lastHotSync = record;
    // The move comes last, since the record is still copied and read above.
    if (record.start >= report.days.front()) p.hotSyncs.push_back(std::move(record));
  }
}

// Days since the last HotSync that ended by the period's end, as the history
// or else the participant's row tells it; a later one does not count.
void CountDaysSinceSync(const std::string& lastDay, const std::string& after,
                        StudyReport& report) {
  for (ParticipantReport& p : report.participants) {
    std::optional<std::string> synced = p.lastEndedHotSync;
    // The later of the two sources wins. With an ended HotSync on 28 March in the history, 30
    // March in the participant's row and a period ending on 31 March, the count starts from the
    // 30th and gives 1 day.
    if (p.lastSyncTime && *p.lastSyncTime < after && (!synced || *synced < *p.lastSyncTime)) {
      synced = p.lastSyncTime;
    }
    // The participant's row stands in for a later HotSync only where the history has shown none,
    // so ReadHotSyncs must have run before.
    if (p.lastSyncTime && *p.lastSyncTime >= after && !p.laterHotSync) {
      p.laterHotSync = p.lastSyncTime;
    }
    const std::string day = synced ? synced->substr(0, 10) : "";
    // Without a readable day daysSinceSync is left alone, which keeps "not known" apart from 0
    // days.
    if (studydb::IsCalendarDay(day)) p.daysSinceSync = studydb::DaysBetween(day, lastDay);
  }
}

// The day of the latest HotSync, from the history or the participants' rows.
std::optional<std::string> LastHotSyncDay(studydb::Connection& connection) {
  std::optional<std::string> latest;
  for (const char* query : {"SELECT max(StartTime) FROM tbl_SyncHistory",
                            "SELECT max(LastSyncTime) FROM tbl_Participant"}) {
    studydb::Recordset rows;
    rows.Open(connection, query);
    const std::string day = studydb::IsoUtcTime(rows.Field(0)).value_or("").substr(0, 10);
    // max() over an empty table gives NULL, which becomes an empty day here and is passed over.
    if (studydb::IsCalendarDay(day) && (!latest || *latest < day)) latest = day;
  }
  return latest;
}

// A period that shows the HotSyncs that stored the latest sessions, unless
// those came so much later that it would hold none of them.
std::string PeriodLastDay(studydb::Connection& connection,
                          const std::optional<std::string>& lastDay, int dayCount,
                          StudyReport& report) {
  if (lastDay) {
    report.periodEnd = PeriodEnd::Given;
    return *lastDay;
  }
  // Needs ReadStoredSessions to have run, or a study with sessions would be taken for one without.
  if (!report.storedSessions) {
    report.periodEnd = PeriodEnd::Today;
    return studydb::TodayUtc();
  }
  const std::string& lastSession = report.storedSessions->last;
  const std::optional<std::string> lastHotSync = LastHotSyncDay(connection);
  // With the last session on 10 March and 7 days, a HotSync on 12 March gives a period from 6
  // March, which holds the session, so the period ends on the 12th. A HotSync on 30 March would
  // start it on 24 March, so it ends on the session's day instead.
  if (lastHotSync && *lastHotSync > lastSession &&
      Period(*lastHotSync, dayCount).front() <= lastSession) {
    report.periodEnd = PeriodEnd::LastHotSync;
    return *lastHotSync;
  }
  report.periodEnd = PeriodEnd::LastSession;
  return lastSession;
}

}  // namespace

bool StudyReport::HasData() const {
  return std::any_of(participants.begin(), participants.end(),
                     [](const ParticipantReport& p) { return p.HasData(); });
}

StudyReport ReadStudyReport(studydb::Connection& connection,
                            const std::optional<std::string>& lastDay, int dayCount) {
  StudyReport report;
  // Comes first because the queries below read the HotSync history.
  studydb::EnsureAddedTables(connection);
  const std::map<std::string, SessionSpan> storedSessions = ReadStoredSessions(connection, report);
  const std::string last = PeriodLastDay(connection, lastDay, dayCount, report);
  report.days = Period(last, dayCount);
  // The exclusive end of the period. Comparing with the next day takes in times late on the last
  // day without naming its final second.
  const std::string after = studydb::DayAfter(last);
  ReadProtocols(connection, report);
  ReadParticipants(connection, storedSessions, report);
  ReadSessionsPerDay(connection, after, report);
  ReadPrompts(connection, after, report);
  ReadHotSyncs(connection, after, report);
  // Runs after ReadHotSyncs, whose lastEndedHotSync and laterHotSync it completes from the
  // participants' rows.
  CountDaysSinceSync(last, after, report);
  report.changesPerSite = ChangesPerSite(connection, report.days.front(), after);
  return report;
}

}  // namespace ardeno::tools
