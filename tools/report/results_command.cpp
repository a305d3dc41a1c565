// ardeno results PROGRAMFOLDER: the study's answers as CSV or tab-separated
// rows, one per answer (long form) or one per session with a column per item
// (wide form).
#include <iostream>
#include <map>

#include "platform/error.h"
#include "tools/common/program_folder_scope.h"
#include "tools/report/delimited_table.h"
#include "tools/report/report_commands.h"
#include "tools/report/study_results.h"

namespace ardeno::tools {

namespace {

void WriteLong(std::ostream& out, TableFormat format, const std::vector<AnswerRow>& answers) {
  WriteTableRow(out, format,
                {"participant", "questionnaire", "session", "session_begin", "item", "answer",
                 "answer_time"});
  for (const AnswerRow& a : answers) {
    WriteTableRow(out, format,
                  {a.participant, a.questionnaire, std::to_string(a.session), a.sessionBegin,
                   a.item, a.answer, a.answerTime});
  }
}

// Items become columns in the order they first appear; an item answered twice
// in a session (the participant went back) keeps its last answer.
void WriteWide(std::ostream& out, TableFormat format, const std::vector<AnswerRow>& answers) {
  std::vector<std::string> items;
  std::map<std::string, std::size_t> column;
  for (const AnswerRow& a : answers) {
    const std::string item = a.item.value_or("");
    if (column.emplace(item, items.size()).second) items.push_back(item);
  }
  TableRow header = {"participant", "questionnaire", "session", "session_begin"};
  header.insert(header.end(), items.begin(), items.end());
  WriteTableRow(out, format, header);
  for (std::size_t i = 0; i < answers.size();) {
    const AnswerRow& first = answers[i];
    TableRow row = {first.participant, first.questionnaire, std::to_string(first.session),
                    first.sessionBegin};
    row.resize(4 + items.size());
    for (; i < answers.size() && answers[i].session == first.session; ++i) {
      row[4 + column.at(answers[i].item.value_or(""))] = answers[i].answer;
    }
    WriteTableRow(out, format, row);
  }
}

}  // namespace

int ResultsCommand(const Arguments& arguments) {
  const ParsedArguments parsed =
      ParseArguments(arguments, {"--participant", "--from", "--to", "--format"}, {"--wide", "--audit"});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("expected one PROGRAMFOLDER");
  }
  ResultFilter filter;
  const auto option = [&](const char* name) -> std::optional<std::string> {
    const auto found = parsed.options.find(name);
    if (found == parsed.options.end()) return std::nullopt;
    return found->second;
  };
  filter.participant = option("--participant");
  if (auto from = option("--from")) filter.from = RequireDate("--from", *from);
  if (auto to = option("--to")) filter.to = RequireDate("--to", *to);
  filter.audit = parsed.flags.count("--audit") > 0;
  const TableFormat format = ParseTableFormat(option("--format").value_or("csv"));

  ProgramFolderScope scope(parsed.positional[0]);
  studydb::Connection connection;
  OpenStudyDatabase(connection);
  const std::vector<AnswerRow> answers = ReadAnswers(connection, filter);
  if (parsed.flags.count("--wide")) {
    WriteWide(std::cout, format, answers);
  } else {
    WriteLong(std::cout, format, answers);
  }
  return 0;
}

}  // namespace ardeno::tools
