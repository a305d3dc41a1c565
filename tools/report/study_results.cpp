// Reading the stored answers and audit entries with their sessions.
#include "tools/report/study_results.h"

#include <algorithm>
#include <tuple>

#include "studydb/added_tables_schema.h"
#include "studydb/date_text.h"
#include "studydb/recordset.h"
#include "tools/command_line.h"

namespace ardeno::tools {

namespace {

std::optional<std::string> Text(const studydb::Value& value) {
  if (value.IsNull()) return std::nullopt;
  return value.ToText();
}

std::int64_t Count(studydb::Connection& connection, const std::string& sql,
                   const studydb::Parameters& values) {
  studydb::Recordset rows;
  rows.Open(connection, sql, values);
  return rows.Field(0).AsInteger();
}

// The HotSync that stored a session is the first whose ledger names it.
constexpr const char* kColumns =
    "SELECT s.ParticipantCode, s.SourceQuestionnaire, s.SessionID, s.BeginTime, r.Item, "
    "r.result, r.ResultTime, r.ResultId, s.LastServerUpdateTime, h.HistoryId "
    "FROM tbl_DeviceSession s JOIN tbl_Result r ON r.SessionID = s.SessionID "
    "LEFT JOIN (SELECT SessionID, min(HistoryId) AS HistoryId FROM tbl_UploadLedger "
    "GROUP BY SessionID) h ON h.SessionID = s.SessionID WHERE ";

// The rows of one kind; `timeColumn` is the time the dates filter by.
void ReadRows(studydb::Connection& connection, SessionClocks& clocks, const ResultFilter& filter,
              bool audit, std::vector<AnswerRow>& answers) {
  std::string sql = kColumns;
  studydb::Parameters values = {kAuditQuestionnaire};
  sql += audit ? "s.SourceQuestionnaire = ?"
               : "(s.SourceQuestionnaire IS NULL OR s.SourceQuestionnaire <> ?)";
  const std::string timeColumn = audit ? "r.ResultTime" : "s.BeginTime";
  if (filter.participant) {
    sql += " AND s.ParticipantCode = ?";
    values.emplace_back(*filter.participant);
  }
  if (filter.from) {
    sql += " AND " + timeColumn + " >= ?";
    values.emplace_back(*filter.from);
  }
  if (filter.to) {
    sql += " AND " + timeColumn + " < ?";
    values.emplace_back(studydb::DayAfter(*filter.to));
  }
  studydb::Recordset rows;
  rows.Open(connection, sql, values);
  for (; !rows.Eof(); rows.MoveNext()) {
    AnswerRow& row = answers.emplace_back();
    row.participant = Text(rows.Field(0)).value_or("");
    row.questionnaire = Text(rows.Field(1)).value_or("");
    row.session = rows.Field(2).AsInteger();
    row.timeZone = clocks.ZoneOf(row.participant);
    row.sessionBegin = SessionClocks::Read(row.timeZone, rows.Field(3));
    row.item = Text(rows.Field(4));
    row.answer = Text(rows.Field(5));
    row.answerTime = SessionClocks::Read(row.timeZone, rows.Field(6));
    row.upload = clocks.Upload(rows.Field(9), row.timeZone, rows.Field(3), rows.Field(8), audit);
    row.resultId = rows.Field(7).AsInteger();
    row.auditEntry = audit;
    row.orderTime = (audit ? row.answerTime : row.sessionBegin).wallClock.value_or("");
  }
}

}  // namespace

std::string RequireDate(const std::string& option, const std::string& text) {
  if (!studydb::IsCalendarDay(text)) {
    throw UsageError(option + " takes a day of the calendar, YYYY-MM-DD (not \"" + text + "\")");
  }
  return text;
}

void CheckFilter(studydb::Connection& connection, const ResultFilter& filter) {
  if (filter.participant) {
    if (filter.participant->empty()) throw UsageError("--participant is empty: give a code");
    const studydb::Parameters code = {*filter.participant};
    if (Count(connection, "SELECT count(*) FROM tbl_Participant WHERE ParticipantCode = ?",
              code) == 0 &&
        Count(connection, "SELECT count(*) FROM tbl_DeviceSession WHERE ParticipantCode = ?",
              code) == 0) {
      throw UsageError("no participant " + *filter.participant +
                       " in the study database (neither in tbl_Participant nor in any session)");
    }
  }
  if (filter.from && filter.to && *filter.from > *filter.to) {
    throw UsageError("--from " + *filter.from + " is after --to " + *filter.to);
  }
}

std::vector<AnswerRow> ReadAnswers(studydb::Connection& connection, const ResultFilter& filter) {
  studydb::EnsureAddedTables(connection);
  SessionClocks clocks(connection);
  std::vector<AnswerRow> answers;
  ReadRows(connection, clocks, filter, false, answers);
  if (filter.audit) ReadRows(connection, clocks, filter, true, answers);
  // Sorted here, not by the database, so both kinds give the same order.
  const auto key = [](const AnswerRow& a) {
    return std::tie(a.participant, a.orderTime, a.session, a.resultId);
  };
  std::sort(answers.begin(), answers.end(),
            [&](const AnswerRow& a, const AnswerRow& b) { return key(a) < key(b); });
  return answers;
}

}  // namespace ardeno::tools
