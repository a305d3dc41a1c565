// Building the long and the wide statistics table.
#include "tools/report/statistics_export.h"

#include <stdexcept>

#include "tools/statistics/statistics_values.h"

namespace ardeno::tools {

namespace {

const StatisticsVariable kParticipant{"participant", "Participant code", VariableKind::Text, {},
                                      false};
const StatisticsVariable kQuestionnaire{"questionnaire", "Questionnaire", VariableKind::Text, {},
                                        false};
const StatisticsVariable kSession{"session", "Session number in the study database",
                                  VariableKind::Number, {}, false};
const StatisticsVariable kSessionBegin{"session_begin", "Session began", VariableKind::DateTime,
                                       {}, false};
// The wide form's columns that hold no item's answers.
const StatisticsVariable kWideFixed[] = {
    kParticipant,
    kQuestionnaire,
    kSession,
    kSessionBegin,
    {"audit_entry", "Alarm audit entry", VariableKind::Text, {}, false},
    {"audit_time", "Time of the alarm audit entry", VariableKind::DateTime, {}, false},
    {"audit_value", "Value of the alarm audit entry", VariableKind::Text, {}, false}};
constexpr std::size_t kQuestionnaireColumn = 1;

const StatisticsVariable& WideFixed(const std::string& name) {
  for (const StatisticsVariable& fixed : kWideFixed) {
    if (fixed.name == name) return fixed;
  }
  throw std::logic_error("no variable for the wide column " + name);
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

StatisticsExport LongStatistics(const std::vector<AnswerRow>& answers) {
  StatisticsExport result;
  StatisticsTable& table = result.table;
  table.variables = {kParticipant,
                     kQuestionnaire,
                     kSession,
                     kSessionBegin,
                     {"item", "Item", VariableKind::Text, {}, false},
                     {"answer", "Answer as stored", VariableKind::Text, {}, false},
                     {"answer_number", "Answer as a number", VariableKind::Number, {}, true},
                     {"answer_time", "Time of the answer", VariableKind::DateTime, {}, false}};
  table.rows.reserve(answers.size());
  for (const AnswerRow& a : answers) {
    std::optional<std::string> number;
    if (a.answer && NumberOf(*a.answer)) number = a.answer;
    table.rows.push_back({a.participant, a.questionnaire, std::to_string(a.session),
                          a.sessionBegin, a.item, a.answer, number, a.answerTime});
  }
  KeepEveryValueOf(table);
  return result;
}

StatisticsExport WideStatistics(const std::vector<AnswerRow>& answers,
                                const std::vector<ItemColumns>& columns,
                                const ItemDefinitions& definitions) {
  const ResultTable wide = WideTable(answers, columns);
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
      table.variables.push_back(WideFixed(*wide.header[column]));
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
