// Building the long and the wide statistics table.
#include "tools/report/statistics_export.h"

#include <map>

#include "tools/statistics/statistics_values.h"

namespace ardeno::tools {

namespace {

// Builds typed tables for statistics files from the answers. The long form has a fixed set of
// variables and a row per answer; the wide form adds a variable per item, described by
// DescribeItem, and a row per session. Both finish by checking each column's values against its
// kind, turning a column that does not fit into text. The fixed variables are constants copied
// into each table, so such a change affects that table alone.
const StatisticsVariable kParticipant{"participant", "Participant code", VariableKind::Text, {},
                                      false};
const StatisticsVariable kQuestionnaire{"questionnaire", "Questionnaire", VariableKind::Text, {},
                                        false};
const StatisticsVariable kSession{"session", "Session number in the study database",
                                  VariableKind::Number, {}, false};
const StatisticsVariable kSessionBegin{"session_begin", "Session began", VariableKind::DateTime,
                                       {}, false};

// Fixed columns stay typed only while every value reads as their type.
void KeepEveryValueOf(StatisticsTable& table) {
  // Reused for each column and cleared in between. It holds pointers into the table's rows, so the
  // rows must not change while it is in use.
  std::vector<const std::string*> values;
  for (std::size_t column = 0; column < table.variables.size(); ++column) {
    values.clear();
    for (const StatisticsRow& row : table.rows) {
      // Missing cells are skipped, so they never force a column to text.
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
    // The stored text is carried over as it is and only when it reads as a number. An answer of 12
    // fills both columns, while one of yes leaves answer_number missing.
    if (a.answer && NumberOf(*a.answer)) number = a.answer;
    table.rows.push_back({a.participant, a.questionnaire, std::to_string(a.session),
                          a.sessionBegin, a.item, a.answer, number, a.answerTime});
  }
  KeepEveryValueOf(table);
  return result;
}

// Items become variables in the order they first appear; an item answered twice
// in a session (the participant went back) keeps its last answer.
StatisticsExport WideStatistics(const std::vector<AnswerRow>& answers,
                                const ItemDefinitions& definitions) {
  StatisticsExport result;
  StatisticsTable& table = result.table;
  table.variables = {kParticipant, kQuestionnaire, kSession, kSessionBegin};
  constexpr std::size_t kFixed = 4;

  std::vector<std::string> items;
  // Gives each item's position in items; the table column is that position plus the four fixed
  // ones.
  std::map<std::string, std::size_t> column;
  std::map<std::string, std::string> firstQuestionnaire;
  std::map<std::string, std::vector<const std::string*>> values;
  for (const AnswerRow& a : answers) {
    const std::string item = a.item.value_or("");
    // True only the first time an item is seen, so its position and the questionnaire used to find
    // its definition come from its first answer.
    if (column.emplace(item, items.size()).second) {
      items.push_back(item);
      firstQuestionnaire[item] = a.questionnaire;
    }
    // Points into the caller's answers, which outlive this function. All answers are collected,
    // including those a later one replaces in the table, so the kind has to suit them too.
    if (a.answer) values[item].push_back(&*a.answer);
  }
  VariableNames names;
  // The fixed names are reserved before any item takes one, because DescribeItem draws its names
  // from the same set.
  for (const StatisticsVariable& fixed : table.variables) names.Reserve(fixed.name);
  for (const std::string& item : items) {
    result.items.push_back(
        DescribeItem(item, firstQuestionnaire[item], definitions, values[item], names));
    table.variables.push_back(result.items.back().variable);
  }

  // Each pass handles one run of answers with the same session number, so the answers have to
  // arrive grouped by session. The inner loop always takes at least the first of them, which moves
  // the index on.
  for (std::size_t i = 0; i < answers.size();) {
    const AnswerRow& first = answers[i];
    StatisticsRow row = {first.participant, first.questionnaire, std::to_string(first.session),
                         first.sessionBegin};
    row.resize(kFixed + items.size());
    for (; i < answers.size() && answers[i].session == first.session; ++i) {
      // The third item has position 2 and so fills cell 6. Assigning in order is what lets the
      // last answer win.
      row[kFixed + column.at(answers[i].item.value_or(""))] = answers[i].answer;
    }
    table.rows.push_back(std::move(row));
  }
  // Matters for the fixed columns: the item columns hold a subset of the answers DescribeItem has
  // already checked, so result.items and the table's variables stay in step.
  KeepEveryValueOf(table);
  return result;
}

}  // namespace ardeno::tools
