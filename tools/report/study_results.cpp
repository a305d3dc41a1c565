// Reading the stored answers with their sessions.
#include "tools/report/study_results.h"

#include <regex>

#include "studydb/recordset.h"
#include "tools/command_line.h"

namespace ardeno::tools {

namespace {

std::optional<std::string> Text(const studydb::Value& value) {
  if (value.IsNull()) return std::nullopt;
  return value.ToText();
}

}  // namespace

std::string RequireDate(const std::string& option, const std::string& text) {
  static const std::regex date("\\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\\d|3[01])");
  if (!std::regex_match(text, date)) throw UsageError(option + " takes a date YYYY-MM-DD");
  return text;
}

std::vector<AnswerRow> ReadAnswers(studydb::Connection& connection, const ResultFilter& filter) {
  std::string sql =
      "SELECT s.ParticipantCode, s.SourceQuestionnaire, s.SessionID, s.BeginTime, r.Item, "
      "r.result, r.ResultTime FROM tbl_DeviceSession s JOIN tbl_Result r ON r.SessionID = "
      "s.SessionID WHERE 1 = 1";
  studydb::Parameters values;
  if (!filter.audit) {
    sql += " AND s.SourceQuestionnaire IS NOT ?";
    values.emplace_back(kAuditQuestionnaire);
  }
  if (filter.participant) {
    sql += " AND s.ParticipantCode = ?";
    values.emplace_back(*filter.participant);
  }
  if (filter.from) {
    sql += " AND s.BeginTime >= ?";
    values.emplace_back(*filter.from);
  }
  if (filter.to) {
    sql += " AND s.BeginTime < date(?, '+1 day')";
    values.emplace_back(*filter.to);
  }
  sql += " ORDER BY s.ParticipantCode, s.BeginTime, s.SessionID, r.ResultId";

  studydb::Recordset rows;
  rows.Open(connection, sql, values);
  std::vector<AnswerRow> answers;
  answers.reserve(rows.RecordCount());
  for (; !rows.Eof(); rows.MoveNext()) {
    answers.push_back({Text(rows.Field(0)).value_or(""), Text(rows.Field(1)).value_or(""),
                       rows.Field(2).AsInteger(), Text(rows.Field(3)), Text(rows.Field(4)),
                       Text(rows.Field(5)), Text(rows.Field(6))});
  }
  return answers;
}

}  // namespace ardeno::tools
