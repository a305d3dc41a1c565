// Reading the stored answers and audit entries with their sessions.
#include "tools/report/study_results.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <tuple>

#include "studydb/added_tables_schema.h"
#include "studydb/date_text.h"
#include "studydb/recordset.h"
#include "studydb/statement.h"
#include "tools/command_line.h"

namespace ardeno::tools {

namespace {

// Reads stored answers, and on request the alarm audit entries, into one list of rows, and checks
// the filters that choose them. ReadRows builds a parameterised query for one kind of row, and
// ReadAnswers runs it once or twice and sorts the combined result. The checks are separate calls:
// ReadAnswers does not repeat them, so a caller should run RequireDate on each date and
// CheckFilter on the whole filter first.
std::optional<std::string> Text(const studydb::Value& value) {
  if (value.IsNull()) return std::nullopt;
  return value.ToText();
}

// For queries that return a row for any input, such as count(*): the first field is read without
// testing for Eof.
std::int64_t Count(studydb::Connection& connection, const std::string& sql,
                   const studydb::Parameters& values) {
  studydb::Recordset rows;
  rows.Open(connection, sql, values);
  return rows.Field(0).AsInteger();
}

// The HotSync that stored a session is the first whose ledger names it; the
// ledger is indexed by session, so each session costs one look-up.
constexpr const char* kColumns =
    "SELECT s.ParticipantCode, s.SourceQuestionnaire, s.SessionID, s.BeginTime, r.Item, "
    "r.result, r.ResultTime, r.ResultId, s.LastServerUpdateTime, "
    "(SELECT min(l.HistoryId) FROM tbl_UploadLedger l WHERE l.SessionID = s.SessionID) "
    "FROM tbl_DeviceSession s JOIN tbl_Result r ON r.SessionID = s.SessionID WHERE ";

// Few enough for any engine's limit on a statement's values.
constexpr std::size_t kSessionsPerRead = 500;

struct Selection {
  std::string where;
  studydb::Parameters values;
};

// The rows of one kind the filter picks; the dates filter by the session's
// begin, or by an audit entry's own time.
Selection Select(const ResultFilter& filter, bool audit) {
  Selection selection{audit ? "s.SourceQuestionnaire = ?"
                            : "(s.SourceQuestionnaire IS NULL OR s.SourceQuestionnaire <> ?)",
                      {kAuditQuestionnaire}};
  const std::string timeColumn = audit ? "r.ResultTime" : "s.BeginTime";
  if (filter.participant) {
    selection.where += " AND s.ParticipantCode = ?";
    selection.values.emplace_back(*filter.participant);
  }
  if (filter.from) {
    selection.where += " AND " + timeColumn + " >= ?";
    selection.values.emplace_back(*filter.from);
  }
  if (filter.to) {
    selection.where += " AND " + timeColumn + " < ?";
    selection.values.emplace_back(studydb::DayAfter(*filter.to));
  }
  return selection;
}

// The participant codes exactly as the sessions spell them (the database
// compares them without case), in the order the rows are written.
std::set<std::string> ParticipantsSpelled(studydb::Connection& connection,
                                          const ResultFilter& filter) {
  std::string sql = "SELECT DISTINCT s.ParticipantCode || '' FROM tbl_DeviceSession s";
  studydb::Parameters values;
  if (filter.participant) {
    sql += " WHERE s.ParticipantCode = ?";
    values.emplace_back(*filter.participant);
  }
  std::set<std::string> codes;
  studydb::Statement rows(*connection.handle(), sql, values, studydb::Statement::Streamed{});
  while (rows.Step()) codes.insert(Text(rows.ColumnValue(0)).value_or(""));
  return codes;
}

// The rows of one batch of the participant's sessions, added to `answers`.
void ReadBatch(studydb::Statement& rows, const SessionClocks& clocks, bool audit,
               const std::string& code, const std::string& zone,
               std::vector<AnswerRow>& answers) {
  const std::size_t first = answers.size();
  while (rows.Step()) {
    const std::int64_t session = rows.ColumnValue(2).AsInteger();
    // A session's rows come together: its facts are read once.
    if (answers.size() > first && answers.back().session == session) {
      answers.push_back(answers.back());
    } else {
      std::string participant = Text(rows.ColumnValue(0)).value_or("");
      if (participant != code) continue;  // another spelling, read on its own turn
      AnswerRow& row = answers.emplace_back();
      row.participant = std::move(participant);
      row.questionnaire = Text(rows.ColumnValue(1)).value_or("");
      row.session = session;
      row.timeZone = zone;
      const studydb::Value begin = rows.ColumnValue(3);
      row.sessionBegin = SessionClocks::Read(row.timeZone, begin);
      row.upload =
          clocks.Upload(rows.ColumnValue(9), row.timeZone, begin, rows.ColumnValue(8), audit);
      row.auditEntry = audit;
    }
    AnswerRow& row = answers.back();
    row.item = Text(rows.ColumnValue(4));
    row.answer = Text(rows.ColumnValue(5));
    row.answerTime = SessionClocks::Read(row.timeZone, rows.ColumnValue(6));
    row.resultId = rows.ColumnValue(7).AsInteger();
    row.orderTime = (audit ? row.answerTime : row.sessionBegin).wallClock.value_or("");
  }
}

// The condition on the participant spelled `code`, added to the selection.
void SelectParticipant(Selection& selection, const std::string& code) {
  if (code.empty()) {
    selection.where += " AND (s.ParticipantCode IS NULL OR s.ParticipantCode = '')";
  } else {
    selection.where += " AND s.ParticipantCode = ?";
    selection.values.emplace_back(code);
  }
}

// The rows of one kind of the participant spelled `code`, added to `answers`.
// They are reached through the sessions' keys, a batch at a time, so that no
// engine reads the whole answer table for one participant.
void ReadRows(studydb::Connection& connection, SessionClocks& clocks, const ResultFilter& filter,
              bool audit, const std::string& code, std::vector<AnswerRow>& answers) {
  ResultFilter anyDay = filter;
  anyDay.from.reset();
  anyDay.to.reset();
  Selection ofSessions = Select(anyDay, audit);
  SelectParticipant(ofSessions, code);
  std::vector<std::int64_t> sessions;
  studydb::Statement keys(*connection.handle(),
                          "SELECT s.SessionID FROM tbl_DeviceSession s WHERE " + ofSessions.where,
                          ofSessions.values, studydb::Statement::Streamed{});
  while (keys.Step()) sessions.push_back(keys.ColumnValue(0).AsInteger());
  Selection selection = Select(filter, audit);
  SelectParticipant(selection, code);
  const std::string& zone = clocks.ZoneOf(code);
  for (std::size_t from = 0; from < sessions.size(); from += kSessionsPerRead) {
    const std::size_t to = std::min(sessions.size(), from + kSessionsPerRead);
    studydb::Parameters values = selection.values;
    std::string placeholders;
    for (std::size_t i = from; i < to; ++i) {
      placeholders += i == from ? "?" : ", ?";
      values.emplace_back(sessions[i]);
    }
    studydb::Statement rows(*connection.handle(),
                            kColumns + selection.where + " AND r.SessionID IN (" + placeholders +
                                ")",
                            values, studydb::Statement::Streamed{});
    ReadBatch(rows, clocks, audit, code, zone, answers);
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
    // The session table is asked only if tbl_Participant lacks the code, so sessions of a
    // participant without an entry there can still be exported.
    if (Count(connection, "SELECT count(*) FROM tbl_Participant WHERE ParticipantCode = ?",
              code) == 0 &&
        Count(connection, "SELECT count(*) FROM tbl_DeviceSession WHERE ParticipantCode = ?",
              code) == 0) {
      throw UsageError("no participant " + *filter.participant +
                       " in the study database (neither in tbl_Participant nor in any session)");
    }
  }
  // Comparing the texts compares the dates only because both are YYYY-MM-DD; the form is not
  // checked here.
  if (filter.from && filter.to && *filter.from > *filter.to) {
    throw UsageError("--from " + *filter.from + " is after --to " + *filter.to);
  }
}

std::size_t ForEachAnswer(studydb::Connection& connection, const ResultFilter& filter,
                          const std::function<void(const AnswerRow&)>& take) {
  studydb::EnsureAddedTables(connection);
  SessionClocks clocks(connection);
  std::size_t count = 0;
  std::vector<AnswerRow> answers;
  std::vector<std::size_t> order;
  for (const std::string& code : ParticipantsSpelled(connection, filter)) {
    answers.clear();
    ReadRows(connection, clocks, filter, false, code, answers);
    if (filter.audit) ReadRows(connection, clocks, filter, true, code, answers);
    // Sorted here, not by the database, so both kinds give the same order; the
    // rows stay where they are and only their places move.
    const auto key = [&](std::size_t i) {
      const AnswerRow& a = answers[i];
      return std::tie(a.orderTime, a.session, a.resultId);
    };
    order.resize(answers.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    for (const std::size_t i : order) take(answers[i]);
    count += answers.size();
  }
  return count;
}

bool AnyAuditEntry(studydb::Connection& connection, const ResultFilter& filter) {
  if (!filter.audit) return false;
  const Selection selection = Select(filter, true);
  return Count(connection,
               "SELECT count(*) FROM tbl_DeviceSession s JOIN tbl_Result r ON r.SessionID = "
               "s.SessionID WHERE " + selection.where,
               selection.values) > 0;
}

}  // namespace ardeno::tools
