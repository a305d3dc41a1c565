// The check of a study workbook: the sample workbook reads clean, and each
// broken workbook of the table is refused with a problem at the sheet, row and
// column where it lies, and the fix.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <functional>
#include <set>

#include "tools/study/study_workbook_reader.h"
#include "tools/study/workbook_readers.h"

namespace ardeno::tools {
namespace {

// Read from the source tree on every call, so a test may change its copy without touching
// another's.
Workbook SampleWorkbook() {
  return ReadCsvFolder(std::filesystem::path(ARDENO_SOURCE_DIR) / "samples" / "study");
}

// Returns a reference into the workbook, so changes through it reach the workbook, and it holds
// only while the list of sheets is not altered. A wrong name throws, so that a slip in a test is
// not taken for a problem found by the check.
WorkbookSheet& Sheet(Workbook& workbook, const std::string& name) {
  const auto sheet = std::find_if(workbook.sheets.begin(), workbook.sheets.end(),
                                  [&](const WorkbookSheet& s) { return s.name == name; });
  if (sheet == workbook.sheets.end()) throw std::runtime_error("no sheet " + name);
  return *sheet;
}

// Sets the cell of the spreadsheet's row number `row` below the column so named.
void SetCell(Workbook& workbook, const std::string& sheetName, int row, const std::string& column,
             const std::string& text) {
  WorkbookSheet& sheet = Sheet(workbook, sheetName);
  const auto& header = sheet.rows.at(0);
  const auto at = std::find(header.begin(), header.end(), column);
  if (at == header.end()) throw std::runtime_error("no column " + column);
  // Row numbers count from 1 and include the header: row 3 is index 2, the second row below the
  // header. A row beyond the sheet throws.
  auto& cells = sheet.rows.at(static_cast<std::size_t>(row - 1));
  const auto position = static_cast<std::size_t>(at - header.begin());
  // A row may have fewer cells than the header. It is filled up with empty cells as far as the
  // column to be set.
  if (cells.size() <= position) cells.resize(position + 1);
  cells[position] = text;
}

// Drops the study that was read and keeps only the wording of the problems, in the order in which
// they were reported.
std::vector<std::string> ProblemsOf(const Workbook& workbook) {
  WorkbookProblems problems;
  ReadStudyWorkbook(workbook, problems);
  std::vector<std::string> texts;
  for (const WorkbookProblem& problem : problems) texts.push_back(ProblemText(problem));
  return texts;
}

TEST(StudyWorkbookCheckTest, SampleWorkbookDescribesTheSampleStudy) {
  WorkbookProblems problems;
  const StudyDefinition study = ReadStudyWorkbook(SampleWorkbook(), problems);
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : ProblemText(problems.front()));
  // Fatal on a mismatch, because the checks below index up to the sixth questionnaire.
  ASSERT_EQ(study.questionnaires.size(), 6u);
  EXPECT_EQ(study.questionnaires[0].firstItem, "M0");
  EXPECT_EQ(study.questionnaires[0].items.size(), 9u);
  EXPECT_EQ(study.questionnaires[1].alarm.schedules.size(), 3u);
  // The workbook's column is contingent_on, but the parameter's key in the study has no
  // underscore. If the key were absent, at() would throw and fail the test.
  EXPECT_EQ(study.questionnaires[5].alarm.parameters.at("contingenton"), "Nap log");
  ASSERT_EQ(study.participants.size(), 3u);
  EXPECT_EQ(study.participants[0].timeZone, "Europe/Berlin");
}

// One row of the table of faults: a name that also becomes the test's name, the change that brings
// the fault about, and two texts to look for in what the check reports. An empty mention is found
// in every text, so such a row checks the place alone.
struct BrokenWorkbook {
  const char* what;
  std::function<void(Workbook&)> breakIt;
  const char* place;    // the start of the problem's text
  const char* mention;  // a piece of what it says or of the fix
};

// Each change is made to a fresh sample workbook, and the places are rows of the sample's own
// sheets. Inserting or moving a row in a sample sheet therefore means correcting the numbers here.
// Where a misspelt name is close to a known one, the problem must also suggest that one, as "time"
// for "tme".
const BrokenWorkbook kBrokenWorkbooks[] = {
    {"misspelt sheet", [](Workbook& w) { Sheet(w, "survey").name = "surveys"; },
     "surveys:", "call it survey"},
    {"misspelt column", [](Workbook& w) { Sheet(w, "survey").rows[0][3] = "lable"; },
     "survey, row 1, column lable: no such column", "call it label"},
    {"unknown type", [](Workbook& w) { SetCell(w, "survey", 3, "type", "tme"); },
     "survey, row 3, column type: no type \"tme\"", "as time"},
    {"multiple choice",
     [](Workbook& w) { SetCell(w, "survey", 11, "type", "select_multiple mood"); },
     "survey, row 11, column type: there is no multiple choice", "select_one"},
    {"next item missing", [](Workbook& w) { SetCell(w, "survey", 4, "next", "M9"); },
     "survey, row 4, column next: no item M9 in Morning", "name an item of Morning"},
    {"routing to an unknown item",
     [](Workbook& w) { SetCell(w, "survey", 5, "ranges", "0..29 M4; 30..180 M3X"); },
     "survey, row 5, column ranges: no item M3X in Morning", "as M3"},
    {"unknown list", [](Workbook& w) { SetCell(w, "survey", 11, "type", "select_one moods"); },
     "survey, row 11, column type: no list \"moods\" in choices", "as mood"},
    {"choice leading to another questionnaire's item",
     [](Workbook& w) { SetCell(w, "choices", 2, "next", "E1"); },
     "choices, row 2, column next: no item E1 in Morning", ""},
    {"unknown questionnaire of an item",
     [](Workbook& w) { SetCell(w, "survey", 2, "questionnaire", "Mornin"); },
     "survey, row 2, column questionnaire: no questionnaire \"Mornin\"", "as Morning"},
    {"two first items", [](Workbook& w) { SetCell(w, "survey", 3, "first", "yes"); },
     "survey, row 3, column first: a second first item of Morning", ""},
    {"not yes or no", [](Workbook& w) { SetCell(w, "survey", 3, "allow_go_back", "maybe"); },
     "survey, row 3, column allow_go_back: \"maybe\" is not yes or no", "yes or no"},
    {"bound not a number", [](Workbook& w) { SetCell(w, "survey", 5, "upper", "lots"); },
     "survey, row 5, column upper: \"lots\" is not a number", ""},
    {"timeout not a number", [](Workbook& w) { SetCell(w, "questionnaires", 2, "timeout", "x"); },
     "questionnaires, row 2, column timeout:", "whole number"},
    {"unknown alarm kind", [](Workbook& w) { SetCell(w, "alarms", 2, "kind", "Scheduled"); },
     "alarms, row 2, column kind: no alarm kind \"Scheduled\"", "as scheduled"},
    {"alarm of an unknown participant",
     [](Workbook& w) { SetCell(w, "alarms", 3, "participant", "P109"); },
     "alarms, row 3, column participant: no participant P109", ""},
    {"bad time of day", [](Workbook& w) { SetCell(w, "alarms", 2, "times", "7h30"); },
     "alarms, row 2, column times: \"7h30\" is not a time of day", "HH:MM"},
    {"bad day", [](Workbook& w) { SetCell(w, "alarms", 7, "days", "mon tues"); },
     "alarms, row 7, column days: \"tues\" is not a day", ""},
    {"contingent on an unknown questionnaire",
     [](Workbook& w) { SetCell(w, "alarms", 9, "contingent_on", "Nap"); },
     "alarms, row 9, column contingent_on: no questionnaire \"Nap\"", ""},
    {"unknown time zone",
     [](Workbook& w) { SetCell(w, "participants", 2, "time_zone", "Europe/Atlantis"); },
     "participants, row 2, column time_zone:", "IANA"},
    {"participant code twice in another case",
     [](Workbook& w) { SetCell(w, "participants", 4, "code", "p102"); },
     "participants, row 4, column code: a second participant p102", ""},
    {"questionnaire name twice in another case",
     [](Workbook& w) { SetCell(w, "questionnaires", 3, "name", "MORNING"); },
     "questionnaires, row 3, column name: a second questionnaire named \"MORNING\"", ""},
    {"protocol name with a slash",
     [](Workbook& w) { SetCell(w, "settings", 2, "protocol_name", "../Mood"); },
     "settings, row 2, column protocol_name:", "slashes"},
    {"binary list of three",
     [](Workbook& w) {
       // Adds a third choice to the list. The problem is expected at row 8 of survey, where the
       // binary item uses the list, and not at the new row of choices.
       Sheet(w, "choices").rows.push_back({"yes_no_woke", "2", "Partly", "M6", ""});
     },
     "survey, row 8, column type: a binary item needs a list of two choices", "select_one"},
};

class BrokenWorkbookTest : public ::testing::TestWithParam<BrokenWorkbook> {};

// Runs once for each row of the table. Other problems may be reported beside the expected one,
// since one fault can bring others with it; what counts is that a single text has both the place
// and the mention.
TEST_P(BrokenWorkbookTest, IsRefusedWithTheProblemAtItsPlace) {
  Workbook workbook = SampleWorkbook();
  GetParam().breakIt(workbook);
  const std::vector<std::string> problems = ProblemsOf(workbook);
  const auto found = std::find_if(problems.begin(), problems.end(), [&](const std::string& text) {
    // The place has to stand at the very start of the text, so the sheet, row and column must be
    // exact, while the mention may stand anywhere.
    return text.starts_with(GetParam().place) &&
           text.find(GetParam().mention) != std::string::npos;
  });
  // Gathers all the problems for the failure message, so that a changed wording can be seen beside
  // the expected one.
  std::string all;
  for (const std::string& problem : problems) all += problem + "\n";
  EXPECT_NE(found, problems.end()) << GetParam().what << ":\n" << all;
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// distinct. "not yes or no" becomes not_yes_or_no, so two rows must not differ in punctuation
// alone.
std::string CaseName(const ::testing::TestParamInfo<BrokenWorkbook>& info) {
  std::string name = info.param.what;
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

// With the first argument left empty, the test names carry no prefix before the suite's name.
INSTANTIATE_TEST_SUITE_P(, BrokenWorkbookTest, ::testing::ValuesIn(kBrokenWorkbooks), CaseName);

// The three faults lie in three different sheets, so a check that gave up at the first would
// report one. The exact count also shows that none of them draws a further problem after it: an
// unknown type or kind is reported once, at its own cell. The emptied timeout counts as a fault
// too.
TEST(StudyWorkbookCheckTest, EveryProblemOfTheWorkbookIsNamedAtOnce) {
  Workbook workbook = SampleWorkbook();
  SetCell(workbook, "survey", 3, "type", "tme");
  SetCell(workbook, "alarms", 2, "kind", "sched");
  SetCell(workbook, "questionnaires", 3, "timeout", "");
  EXPECT_EQ(ProblemsOf(workbook).size(), 3u);
}

TEST(StudyWorkbookCheckTest, EveryQuestionTypeAndAlertKindCanBeWritten) {
  // The sample workbook uses each of them; the document's names are the protocol's own.
  WorkbookProblems problems;
  const StudyDefinition study = ReadStudyWorkbook(SampleWorkbook(), problems);
  // Sets, so a type or kind used several times counts once. Their sizes can match the full lists
  // below only if the sample uses every entry; a type added to the list without an item in the
  // sample fails here.
  std::set<QuestionType> types;
  std::set<AlertKind> kinds;
  for (const StudyQuestionnaire& questionnaire : study.questionnaires) {
    kinds.insert(questionnaire.alarm.kind);
    for (const SurveyItem& item : questionnaire.items) types.insert(item.type);
  }
  EXPECT_EQ(types.size(), kQuestionTypes.size());
  EXPECT_EQ(kinds.size(), kAlertKinds.size());
}

// The input opens with a UTF-8 byte order mark, which must not become part of the first column's
// name, and mixes CRLF with plain LF. Inside the quotes a comma and a line end belong to the
// field, and a doubled quote stands for one.
TEST(CsvSheetTest, ReadsQuotedFieldsDoubledQuotesLineEndsAndEmptyRows) {
  const WorkbookSheet sheet = ParseCsvSheet(
      "survey", "\xEF\xBB\xBFname,label\r\nM1,\"Yes, \"\"really\"\"\ntwo lines\"\r\n\r\nM2,\n");
  // Four rows: the header, M1 over two lines, the empty line and M2. The line end after M2 must
  // not add a fifth.
  ASSERT_EQ(sheet.rows.size(), 4u);
  EXPECT_EQ(sheet.rows[0], (std::vector<std::string>{"name", "label"}));
  EXPECT_EQ(sheet.rows[1], (std::vector<std::string>{"M1", "Yes, \"really\"\ntwo lines"}));
  EXPECT_TRUE(sheet.rows[2].empty());  // kept, so that row numbers stay the spreadsheet's
  // The comma after M2 opens a second cell, which is kept although it is empty.
  EXPECT_EQ(sheet.rows[3], (std::vector<std::string>{"M2", ""}));
}

}  // namespace
}  // namespace ardeno::tools
