// Building the long and the wide statistics table: one reading of the rows
// learns each column, a second one writes them.
#include "tools/report/statistics_export.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "tools/statistics/statistics_values.h"

namespace ardeno::tools {

namespace {

// Builds the table in two readings of rows that can be asked for again. LongStatistics and
// WideStatistics each set up a callback that runs the query afresh, and Profile calls it once to
// learn what each column holds. The variables are then settled from these profiles, and ForFile
// wraps the same callback to repair and cut texts as they stream into a file. Variables, profiles
// and row cells are matched by position, so a column added to one must be added to the others at
// the same place.
constexpr const char* kLocalClock = "participant's local time";
constexpr const char* kUtcClock = "UTC";

StatisticsVariable Fixed(const char* name, const char* label, VariableKind kind,
                         std::vector<ValueLabel> labels = {}) {
  return {name, label, kind, std::move(labels), false, {}, {}};
}

// Every column of the long and the wide form that holds no item's answers.
const std::vector<StatisticsVariable>& FixedVariables() {
  // Built at the first call and kept for the program's life, so the references FixedVariable
  // returns stay valid. A column name used in a header needs an entry here.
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
// Position of "questionnaire" in a row of either form. Profile reads this cell without a size
// check, so a row needs at least two cells.
constexpr std::size_t kQuestionnaireColumn = 1;

const StatisticsVariable& FixedVariable(const std::string& name) {
  for (const StatisticsVariable& fixed : FixedVariables()) {
    if (fixed.name == name) return fixed;
  }
  // Reached when a header and the list above disagree, which is a mistake in the program and not
  // in the data.
  throw std::logic_error("no variable for the column " + name);
}

// UTF-8 bytes after a character's first have the form 10xxxxxx. For "é", 0xC3 gives 0xC0 and
// starts a character, while 0xA9 gives 0x80 and continues it.
bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The text cut at a character's start to what SPSS keeps; false when it is whole.
bool CutForSpss(std::string& text) {
  if (text.size() <= kLongestSpssText) return false;
  // text[end] is the first byte to be dropped. If it continues a character, the cut would split
  // that character, so end moves back to its first byte and the whole character goes. With a limit
  // of 5, "abcdé" is 6 bytes, text[5] continues the "é", and "abcd" is kept.
  std::size_t end = kLongestSpssText;
  while (end > 0 && Continues(text[end])) --end;
  text.resize(end);
  return true;
}

// One reading of the rows: each column's profile and the number of rows.
void Profile(StatisticsExport& exported, const std::vector<std::string>& names) {
  // Stays at names.size() when there is no such column, and the zones are then noted as "unknown".
  std::size_t zoneColumn = 0;
  while (zoneColumn < names.size() && names[zoneColumn] != "time_zone") ++zoneColumn;
  std::vector<bool> local(names.size());
  for (std::size_t column = 0; column < names.size(); ++column) {
    local[column] = ClockOf(names[column]) == kLocalClock;
  }
  exported.profiles.assign(names.size(), {});
  // One buffer serves all the cells, which spares an allocation per text.
  std::string repaired;
  exported.rows([&](const StatisticsRow& row) {
    ++exported.rowCount;
    for (std::size_t column = 0; column < row.size() && column < names.size(); ++column) {
      // A null cell adds to no figure of its column.
      if (!row[column]) continue;
      ColumnProfile& profile = exported.profiles[column];
      const std::string& text = *row[column];
      ++profile.texts;
      // Takes the text as stored, before the repair, because the variable's type is later judged
      // from these values.
      profile.seen.Add(text);
      if (!profile.firstQuestionnaire) {
        profile.firstQuestionnaire = row[kQuestionnaireColumn].value_or("");
      }
      if (local[column]) {
        const bool known = zoneColumn < row.size() && row[zoneColumn] && !row[zoneColumn]->empty();
        profile.zones.insert(known ? *row[zoneColumn] : "unknown");
      }
      repaired = text;
      RepairInPlace(repaired, profile.repairs);
      // The order matters, as the cut below changes the same buffer: facts must see the repaired
      // text whole, and cutFacts must see it after the cut.
      profile.facts.Add(repaired);
      if (CutForSpss(repaired)) ++profile.overlong;
      profile.cutFacts.Add(repaired);
    }
  });
}

// Fixed columns stay typed only while every value reads as their type.
void KeepEveryValueOf(StatisticsExport& exported) {
  // Relies on Profile having run and on one profile per variable.
  for (std::size_t column = 0; column < exported.table.variables.size(); ++column) {
    KeepEveryValue(exported.table.variables[column], exported.profiles[column].seen);
  }
}

std::vector<std::string> Names(const TableRow& header) {
  std::vector<std::string> names;
  for (const auto& name : header) names.push_back(name.value_or(""));
  return names;
}

}  // namespace

std::string ClockOf(const std::string& variable) {
  // The suffix is tested first, and the local names must match in full. "answer_time_utc" is
  // therefore on UTC, "answer_time" on the local clock, and "answer_time_flag" on none.
  if (variable.ends_with("_utc")) return kUtcClock;
  for (const char* local : {"session_begin", "answer_time", "audit_time"}) {
    if (variable == local) return kLocalClock;
  }
  return "";
}

StatisticsExport LongStatistics(studydb::Connection& connection, const ResultFilter& filter) {
  const TableRow header = LongHeader();
  // The answer as a number follows the answer as stored.
  std::size_t answerColumn = 0;
  StatisticsExport result;
  std::vector<std::string> names;
  for (std::size_t column = 0; column < header.size(); ++column) {
    result.table.variables.push_back(FixedVariable(*header[column]));
    names.push_back(*header[column]);
    // The extra column goes into the variables and the names right after "answer", the same place
    // where the row callback inserts its cell.
    if (*header[column] == "answer") {
      answerColumn = column;
      result.table.variables.push_back(
          {"answer_number", "Answer as a number", VariableKind::Number, {}, true, {}, {}});
      names.push_back("answer_number");
    }
  }
  // Shared because the callback is copied and outlives this function. Each reading sets the count
  // anew and does not add to it.
  const auto answers = std::make_shared<std::size_t>(0);
  // The filter is copied but the connection is held by reference, so the connection must outlive
  // the export and anything ForFile makes from it.
  result.rows = [&connection, filter, answerColumn, answers](
                    const std::function<void(const StatisticsRow&)>& take) {
    *answers = ForEachAnswer(connection, filter, [&](const AnswerRow& answer) {
      StatisticsRow row = LongRow(answer, LocalTimes::WallClock);
      const std::optional<std::string>& text = row[answerColumn];
      // The number column carries the stored text itself, not a converted value, and is null when
      // the answer does not read as a number. This is a copy, because the insert below can move
      // the cells that `text` refers to.
      std::optional<std::string> number = text && NumberOf(*text) ? text : std::nullopt;
      row.insert(row.begin() + static_cast<long>(answerColumn) + 1, std::move(number));
      take(row);
    });
  };
  // Runs the callback once. The answer count and the column types below are not there before it.
  Profile(result, names);
  result.answers = *answers;
  KeepEveryValueOf(result);
  return result;
}

StatisticsExport WideStatistics(studydb::Connection& connection, const ResultFilter& filter,
                                const std::vector<ItemColumns>& columns,
                                const ItemDefinitions& definitions) {
  const bool audit = AnyAuditEntry(connection, filter);
  // Gives the header and the item of each column only. It is fed no answers, so its receiver does
  // nothing.
  const WideRows layout(columns, audit, LocalTimes::WallClock, [](const TableRow&) {});
  StatisticsExport result;
  const auto answers = std::make_shared<std::size_t>(0);
  result.rows = [&connection, filter, columns, audit, answers](
                    const std::function<void(const StatisticsRow&)>& take) {
    // Each reading starts its own WideRows, so nothing gathered in one run carries over into the
    // next.
    WideRows rows(columns, audit, LocalTimes::WallClock, take);
    *answers =
        ForEachAnswer(connection, filter, [&](const AnswerRow& answer) { rows.Add(answer); });
    rows.Finish();
  };
  Profile(result, Names(layout.header()));
  result.answers = *answers;
  StatisticsTable& table = result.table;
  VariableNames names;
  // The fixed names are reserved in a pass of their own, before any item is named, so that an
  // item's variable cannot take the name of a fixed column further to the right.
  for (std::size_t column = 0; column < layout.header().size(); ++column) {
    if (!layout.itemAnswers()[column]) names.Reserve(*layout.header()[column]);
  }
  for (std::size_t column = 0; column < layout.header().size(); ++column) {
    const std::optional<ItemOccurrence>& answer = layout.itemAnswers()[column];
    if (!answer) {
      table.variables.push_back(FixedVariable(*layout.header()[column]));
      // An empty entry keeps items in step with the variables.
      result.items.emplace_back();
      continue;
    }
    const ColumnProfile& profile = result.profiles[column];
    ItemVariable item =
        DescribeItem(answer->item, *layout.header()[column],
                     profile.firstQuestionnaire.value_or(""), definitions, profile.seen, names);
    // Added before the variable is copied to the table and the item is moved, so both carry it.
    // The second answer to an item gets " (answer 2)", the first gets no suffix.
    if (answer->occurrence > 1) {
      item.variable.label += " (answer " + std::to_string(answer->occurrence) + ")";
    }
    table.variables.push_back(item.variable);
    result.items.push_back(std::move(item));
  }
  KeepEveryValueOf(result);
  return result;
}

StreamedStatistics ForFile(const StatisticsExport& exported, StatisticsFormat format,
                           std::vector<CutTexts>& cuts) {
  const std::vector<StatisticsVariable>& variables = exported.table.variables;
  const bool sav = format == StatisticsFormat::Sav;
  std::vector<bool> cut(variables.size());
  // For Stata the loop does not run, so no column is marked and no text is cut.
  for (std::size_t column = 0; sav && column < variables.size(); ++column) {
    cut[column] =
        variables[column].kind == VariableKind::Text && exported.profiles[column].overlong > 0;
  }
  const std::vector<std::string> flags = CutFlagNames(variables, cut);
  // Going backwards and inserting at the front leaves the cuts in column order, ahead of what the
  // caller already had. With columns 2 and 5 cut, 5 goes in first and 2 then lands before it.
  for (std::size_t column = variables.size(); column-- > 0;) {
    if (!cut[column]) continue;
    cuts.insert(cuts.begin(),
                {variables[column].name, flags[column], exported.profiles[column].overlong});
  }
  StreamedStatistics streamed;
  streamed.fileLabel = exported.table.fileLabel;
  streamed.rowCount = exported.rowCount;
  for (std::size_t column = 0; column < variables.size(); ++column) {
    const ColumnProfile& profile = exported.profiles[column];
    streamed.variables.push_back(variables[column]);
    const bool textCut = sav && variables[column].kind == VariableKind::Text;
    // A writer must be told of the texts it will get, so SPSS text columns pass on what was learnt
    // after the cut.
    streamed.facts.push_back(textCut ? profile.cutFacts : profile.facts);
    if (!cut[column]) continue;
    // The flag variable follows its text directly, and the row callback below writes its cells in
    // the same order.
    streamed.variables.push_back(CutFlagVariable(flags[column], variables[column].name));
    streamed.facts.emplace_back();
  }
  const StatisticsRows& rows = exported.rows;
  // Copies the callback and the marks, so the result does not depend on `exported` staying alive.
  streamed.rows = [rows, cut, sav](const std::function<void(const StatisticsRow&)>& take) {
    StatisticsRow written;
    TextRepairs counted;  // named once, from the profile
    rows([&](const StatisticsRow& row) {
      // The same row object is refilled each time, so what `take` is given holds good only during
      // the call.
      written.clear();
      for (std::size_t column = 0; column < row.size(); ++column) {
        std::optional<std::string> text = row[column];
        if (text) RepairInPlace(*text, counted);
        // The cut comes last in the chain because it changes the text, and the tests before it
        // keep it away from unmarked columns and nulls.
        const bool textCut = sav && column < cut.size() && cut[column] && text &&
                             CutForSpss(*text);
        written.push_back(std::move(text));
        if (column < cut.size() && cut[column]) {
          // A null text gets a null flag. Otherwise "1" means this text was cut and "0" that it is
          // whole, though others in the column were not.
          written.push_back(written.back() ? std::optional<std::string>(textCut ? "1" : "0")
                                           : std::nullopt);
        }
      }
      take(written);
    });
  };
  return streamed;
}

}  // namespace ardeno::tools
