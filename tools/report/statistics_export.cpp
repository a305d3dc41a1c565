// Building the long and the wide statistics table.
#include "tools/report/statistics_export.h"

#include <stdexcept>

#include "tools/statistics/statistics_values.h"

namespace ardeno::tools {

namespace {

constexpr const char* kLocalClock = "participant's local time";
constexpr const char* kUtcClock = "UTC";

StatisticsVariable Fixed(const char* name, const char* label, VariableKind kind,
                         std::vector<ValueLabel> labels = {}) {
  return {name, label, kind, std::move(labels), false, {}, {}};
}

// Every column of the long and the wide form that holds no item's answers.
const std::vector<StatisticsVariable>& FixedVariables() {
  static const std::vector<StatisticsVariable> variables = {
      Fixed("participant", "Participant code", VariableKind::Text),
      Fixed("questionnaire", "Questionnaire", VariableKind::Text),
      Fixed("session", "Session number in the study database", VariableKind::Number),
      Fixed("session_begin", "Session began, participant's local time", VariableKind::DateTime),
      Fixed("session_begin_utc", "Session began, UTC", VariableKind::DateTime),
      Fixed("session_begin_flag", "Why session_begin has no UTC time", VariableKind::Text),
      Fixed("item", "Item", VariableKind::Text),
      Fixed("answer", "Answer as stored", VariableKind::Text),
      Fixed("answer_time", "Time of the answer, participant's local time",
            VariableKind::DateTime),
      Fixed("answer_time_utc", "Time of the answer, UTC", VariableKind::DateTime),
      Fixed("answer_time_flag", "Why answer_time has no UTC time", VariableKind::Text),
      Fixed("time_zone", "Time zone the local times are read in", VariableKind::Text),
      Fixed("protocol_version", "Protocol version the session was answered under",
            VariableKind::Text),
      Fixed("clock_suspect", "Handheld clock cannot have given the session's time",
            VariableKind::Number, {{0, "No"}, {1, "Yes"}}),
      Fixed("uploaded_utc", "Stored in the study database, UTC", VariableKind::DateTime),
      Fixed("audit_entry", "Alarm audit entry", VariableKind::Text),
      Fixed("audit_time", "Time of the alarm audit entry, participant's local time",
            VariableKind::DateTime),
      Fixed("audit_time_utc", "Time of the alarm audit entry, UTC", VariableKind::DateTime),
      Fixed("audit_time_flag", "Why audit_time has no UTC time", VariableKind::Text),
      Fixed("audit_value", "Value of the alarm audit entry", VariableKind::Text)};
  return variables;
}
constexpr std::size_t kQuestionnaireColumn = 1;

const StatisticsVariable& FixedVariable(const std::string& name) {
  for (const StatisticsVariable& fixed : FixedVariables()) {
    if (fixed.name == name) return fixed;
  }
  throw std::logic_error("no variable for the column " + name);
}

// Fixed columns stay typed only while every value reads as their type.
void KeepEveryValueOf(StatisticsTable& table) {
  std::vector<const std::string*> values;
  for (std::size_t column = 0; column < table.variables.size(); ++column) {
    values.clear();
    for (const StatisticsRow& row : table.rows) {
      if (row[column]) values.push_back(&*row[column]);
    }
    KeepEveryValue(table.variables[column], values);
  }
}

}  // namespace

std::string ClockOf(const std::string& variable) {
  if (variable.ends_with("_utc")) return kUtcClock;
  for (const char* local : {"session_begin", "answer_time", "audit_time"}) {
    if (variable == local) return kLocalClock;
  }
  return "";
}

StatisticsExport LongStatistics(const std::vector<AnswerRow>& answers) {
  const ResultTable longForm = LongTable(answers, LocalTimes::WallClock);
  StatisticsExport result;
  StatisticsTable& table = result.table;
  // The answer as a number follows the answer as stored.
  std::size_t answerColumn = 0;
  for (std::size_t column = 0; column < longForm.header.size(); ++column) {
    table.variables.push_back(FixedVariable(*longForm.header[column]));
    if (*longForm.header[column] == "answer") {
      answerColumn = column;
      table.variables.push_back(
          {"answer_number", "Answer as a number", VariableKind::Number, {}, true, {}, {}});
    }
  }
  table.rows.reserve(answers.size());
  for (const TableRow& row : longForm.rows) {
    StatisticsRow& added = table.rows.emplace_back(row.begin(), row.end());
    const std::optional<std::string>& answer = row[answerColumn];
    added.insert(added.begin() + static_cast<long>(answerColumn) + 1,
                 answer && NumberOf(*answer) ? answer : std::nullopt);
  }
  KeepEveryValueOf(table);
  return result;
}

StatisticsExport WideStatistics(const std::vector<AnswerRow>& answers,
                                const std::vector<ItemColumns>& columns,
                                const ItemDefinitions& definitions) {
  const ResultTable wide = WideTable(answers, columns, LocalTimes::WallClock);
  StatisticsExport result;
  StatisticsTable& table = result.table;
  VariableNames names;
  for (std::size_t column = 0; column < wide.header.size(); ++column) {
    if (!wide.itemAnswers[column]) names.Reserve(*wide.header[column]);
  }
  std::vector<const std::string*> values;
  for (std::size_t column = 0; column < wide.header.size(); ++column) {
    const std::optional<ItemOccurrence>& answer = wide.itemAnswers[column];
    if (!answer) {
      table.variables.push_back(FixedVariable(*wide.header[column]));
      result.items.emplace_back();
      continue;
    }
    values.clear();
    std::string questionnaire;
    for (const TableRow& row : wide.rows) {
      if (!row[column]) continue;
      if (values.empty()) questionnaire = row[kQuestionnaireColumn].value_or("");
      values.push_back(&*row[column]);
    }
    ItemVariable item = DescribeItem(answer->item, *wide.header[column], questionnaire,
                                     definitions, values, names);
    if (answer->occurrence > 1) {
      item.variable.label += " (answer " + std::to_string(answer->occurrence) + ")";
    }
    table.variables.push_back(item.variable);
    result.items.push_back(std::move(item));
  }
  table.rows.assign(wide.rows.begin(), wide.rows.end());
  KeepEveryValueOf(table);
  return result;
}

}  // namespace ardeno::tools
