// ardeno study export on the sample study, on both kinds of study database:
// the documented sheets with their key cells, the same bytes at every export,
// the .xlsx file holding the cells of the CSV files as openpyxl reads them,
// and what the workbook cannot hold named with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/sample_study.h"
#include "tests/support/csv_rows.h"
#include "tests/support/server_kinds.h"
#include "tests/support/xlsx_cells.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSheets[] = {"settings", "questionnaires", "survey",
                                   "choices",  "alarms",         "participants"};

class StudyExportTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  void SetUp() override { ARDENO_SKIP_WITHOUT_SERVER(GetParam()); }
};
ARDENO_ON_BOTH_SERVER_KINDS(StudyExportTest);

TEST_P(StudyExportTest, TheSampleStudyBecomesTheDocumentedSheetsTheSameAtEveryExport) {
  SampleStudy sample(AvailableKind(GetParam()));
  const fs::path folder = sample.folder() / "sheets";
  const ProcessResult exported = sample.Ardeno(
      {"study", "export", sample.folder().string(), "--out", folder.string()});
  ASSERT_EQ(exported.exitStatus, 0) << exported.out << exported.err;
  EXPECT_EQ(exported.out,
            "wrote " + folder.string() + ": 6 questionnaires, 28 items, 3 participants\n");

  std::map<std::string, std::string> files;
  std::map<std::string, std::vector<std::map<std::string, std::string>>> records;
  for (const char* sheet : kSheets) {
    files[sheet] = ReadFileText(folder / (std::string(sheet) + ".csv"));
    records[sheet] = CsvRecords(files[sheet]);
  }
  const std::map<std::string, std::size_t> rowCounts = {
      {"settings", 1}, {"questionnaires", 6}, {"survey", 28},
      {"choices", 20}, {"alarms", 8},         {"participants", 3}};
  for (const auto& [sheet, count] : rowCounts) EXPECT_EQ(records[sheet].size(), count) << sheet;

  const struct {
    const char* sheet;
    std::size_t row;  // among the rows under the header
    const char* column;
    const char* value;
  } cells[] = {
      {"settings", 0, "account", "Sleep Lab"},
      {"settings", 0, "protocol_name", "Mood and Sleep"},
      {"settings", 0, "version", "1.2.0"},
      {"settings", 0, "sync_id", "6F1C2A8E-3B7D-4E52-9A61-0C5D8B2F4E17"},
      {"settings", 0, "date_created", "2024-01-08T09:00:00"},
      {"questionnaires", 2, "name", "Mood check"},
      {"questionnaires", 2, "timeout", "15"},
      {"questionnaires", 2, "allow_go_back", "no"},
      {"questionnaires", 2, "sync_id", "A3E1B7C2-5D44-4F0A-8C19-2B6E7D90F003"},
      // Morning: an instruction first, a time, a scale routed by value with its
      // don't-know answer, a slider, a binary item, a typed number
      {"survey", 0, "type", "note"},
      {"survey", 0, "first", "yes"},
      {"survey", 0, "next", "M1"},
      {"survey", 1, "type", "time"},
      {"survey", 1, "allow_dont_know", "yes"},
      {"survey", 3, "type", "scale"},
      {"survey", 3, "lower_label", "0 minutes"},
      {"survey", 3, "ranges", "0..29 M4; 30..180 M3W"},
      {"survey", 3, "next", ""},
      {"survey", 3, "dont_know_value", "-1"},
      {"survey", 3, "dont_know_label", "Not sure"},
      {"survey", 3, "dont_know_next", "M4"},
      {"survey", 5, "type", "range"},
      {"survey", 5, "step", "5"},
      {"survey", 5, "next", "M5"},
      {"survey", 5, "ranges", ""},
      {"survey", 6, "type", "binary M5"},
      {"survey", 7, "type", "integer"},
      {"survey", 7, "upper", "10"},
      {"survey", 8, "type", "end"},
      // Evening: a choice whose answers all lead to E2, a binary don't-know without a value
      {"survey", 9, "type", "select_one E1"},
      {"survey", 9, "name", "E1"},
      {"survey", 9, "first", "yes"},
      {"survey", 9, "allow_go_back", "no"},
      {"survey", 9, "next", "E2"},
      {"survey", 11, "label", "Did you drink coffee, tea or cola after 2 pm?"},
      {"survey", 11, "dont_know_value", ""},
      {"survey", 11, "dont_know_label", "Do not remember"},
      {"survey", 11, "dont_know_next", "E5"},
      {"survey", 23, "type", "datetime"},
      {"choices", 0, "list_name", "M5"},
      {"choices", 0, "name", "1"},
      {"choices", 0, "next", "M6"},
      {"choices", 1, "label", "No"},
      {"choices", 1, "next", "M7"},
      {"choices", 7, "list_name", "E1"},
      {"choices", 7, "name", "9"},
      {"choices", 7, "label", "Cannot say"},
      {"choices", 7, "next", ""},
      {"choices", 7, "dont_know", "yes"},
      // scheduled and perdevice from tbl_Alert, the other kinds from the document
      {"alarms", 0, "questionnaire", "Morning"},
      {"alarms", 0, "kind", "scheduled"},
      {"alarms", 0, "participant", ""},
      {"alarms", 0, "days", "daily"},
      {"alarms", 0, "times", "07:30"},
      {"alarms", 1, "participant", "P101"},
      {"alarms", 1, "days", "sun mon tue wed thu fri"},
      {"alarms", 1, "times", "21:30"},
      {"alarms", 3, "participant", "P103"},
      {"alarms", 3, "times", "21:00 22:15"},
      {"alarms", 4, "kind", "randominterval"},
      {"alarms", 4, "start_low", "10:00"},
      {"alarms", 4, "start_high", "11:30"},
      {"alarms", 4, "end", "19:00"},
      {"alarms", 4, "min_interval", "150"},
      {"alarms", 4, "max_interval", "240"},
      {"alarms", 5, "kind", "fixedinterval"},
      {"alarms", 5, "days", "mon tue wed thu fri"},
      {"alarms", 5, "start", "10:00"},
      {"alarms", 5, "interval", "180"},
      {"alarms", 6, "kind", "unprompted"},
      {"alarms", 7, "kind", "contingent"},
      {"alarms", 7, "contingent_on", "Nap log"},
      {"alarms", 7, "on_end", "yes"},
      {"alarms", 7, "delay", "30"},
      {"participants", 0, "code", "P101"},
      {"participants", 0, "active", "yes"},
      {"participants", 0, "time_zone", "Europe/Berlin"},
      {"participants", 2, "code", "P103"},
      {"participants", 2, "time_zone", ""},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(std::string(c.sheet) + " row " + std::to_string(c.row) + " " + c.column);
    ASSERT_LT(c.row, records[c.sheet].size());
    const auto& row = records[c.sheet][c.row];
    ASSERT_TRUE(row.contains(c.column));
    EXPECT_EQ(row.at(c.column), c.value);
  }

  const ProcessResult again = sample.Ardeno(
      {"study", "export", sample.folder().string(), "--out", folder.string()});
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  for (const char* sheet : kSheets) {
    EXPECT_EQ(ReadFileText(folder / (std::string(sheet) + ".csv")), files[sheet]) << sheet;
  }

  const fs::path xlsx = sample.folder() / "study.xlsx";
  const ProcessResult workbook = sample.Ardeno(
      {"study", "export", sample.folder().string(), "--out", xlsx.string()});
  ASSERT_EQ(workbook.exitStatus, 0) << workbook.err;
  std::vector<SheetCells> sheets;
  for (const char* sheet : kSheets) sheets.emplace_back(sheet, CsvRows(files[sheet]));
  EXPECT_EQ(CellsOpenpyxlReads(xlsx), TextCellsUnderABoldHeader(sheets));
  for (const ProcessResult* run : {&exported, &again, &workbook}) {
    EXPECT_EQ((run->out + run->err).find(StudyFixture::kPassword), std::string::npos);
  }
}

TEST_P(StudyExportTest, WhatTheWorkbookCannotHoldIsNamedAndNothingIsWritten) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> documentEdits;  // from, to
    std::vector<std::string> statements;
    bool removeDocument;
    std::vector<std::string> errors;
  } cases[] = {
      {"an item type the protocol guide does not list",
       {{"itemid=\"M4\" type=\"analog\"", "itemid=\"M4\" type=\"slider\""}},
       {},
       false,
       {"questionnaire \"Morning\", item \"M4\": the type \"slider\" is not one the protocol "
        "guide lists"}},
      {"an alert kind the protocol guide does not list",
       {{"<alert type=\"unprompted\"", "<alert type=\"sometimes\""}},
       {},
       false,
       {"questionnaire \"Nap log\": the alert type \"sometimes\" is not one"}},
      {"a date-time item asking for neither",
       {{"date=\"true\" time=\"true\"", "date=\"false\" time=\"false\""}},
       {},
       false,
       {"questionnaire \"Nap log\", item \"N2\": the item asks for neither a date nor a time"}},
      {"every problem at once",
       {{"itemid=\"M4\" type=\"analog\"", "itemid=\"M4\" type=\"slider\""},
        {"<alert type=\"unprompted\"", "<alert type=\"sometimes\""}},
       {"UPDATE tbl_Questionnaire SET Name = 'evening' WHERE QuestionnaireId = 2"},
       false,
       {"item \"M4\": the type \"slider\"", "the alert type \"sometimes\"",
        "questionnaire \"Evening\": it is \"evening\" in tbl_Questionnaire"}},
      {"a questionnaire of the database missing from the document",
       {},
       {"INSERT INTO tbl_Questionnaire (QuestionnaireId, ProtocolID, Name, TimeoutMinutes, "
        "AllowGoBack, SyncId) VALUES (7, 1, 'Bedtime', 10, 0, 'B-1')"},
       false,
       {"questionnaire \"Bedtime\": tbl_Questionnaire's row 7 is missing from the document"}},
      {"a questionnaire of the document missing from the database",
       {},
       {"DELETE FROM tbl_Questionnaire WHERE QuestionnaireId = 4"},
       false,
       {"questionnaire \"Caffeine\": the document's questionnaire has no row in "
        "tbl_Questionnaire"}},
      {"a scheduled questionnaire without alarm rows",
       {},
       {"DELETE FROM tbl_AlertTime WHERE AlertId = 1", "DELETE FROM tbl_Alert WHERE AlertId = 1"},
       false,
       {"questionnaire \"Morning\": its alert is scheduled but tbl_Alert has no row of Type "
        "'fixedschedule'"}},
      {"an alarm row its questionnaire's alert never reads",
       {},
       {"INSERT INTO tbl_Alert (AlertId, ParticipantId, QuestionnaireId, Type, Sunday, Monday, "
        "Tuesday, Wednesday, Thursday, Friday, Saturday) VALUES (5, NULL, 4, 'perdevice', 1, 1, "
        "1, 1, 1, 1, 1)"},
       false,
       {"questionnaire \"Caffeine\": tbl_Alert row 5 has Type 'perdevice', which its "
        "fixedinterval alert never reads"}},
      {"an alarm time between whole minutes",
       {},
       {"UPDATE tbl_AlertTime SET AlertTime = '07:30:15' WHERE AlertId = 1"},
       false,
       {"the alarm time \"07:30:15\" of tbl_Alert row 1 is not a time of day in whole minutes"}},
      {"a second protocol",
       {},
       {"INSERT INTO tbl_Protocol (ProtocolId, AccountId, Name, Version, SyncId) VALUES (2, 1, "
        "'Pilot', '1', 'P-1')"},
       false,
       {"the study database holds 2 protocols (\"Mood and Sleep\", \"Pilot\")"}},
      {"no protocol document", {}, {}, true, {"no protocol document "}},
  };
  bool xlsx = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleStudy sample(AvailableKind(GetParam()));
    std::string document = ReadFileText(sample.protocolDocument());
    for (const auto& [from, to] : c.documentEdits) {
      const std::size_t at = document.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      document.replace(at, from.size(), to);
    }
    std::ofstream(sample.protocolDocument(), std::ios::trunc) << document;
    if (c.removeDocument) fs::remove(sample.protocolDocument());
    for (const std::string& statement : c.statements) {
      sample.study().connection().Execute(statement);
    }

    xlsx = !xlsx;  // each kind of output in turn
    const fs::path out = sample.folder() / (xlsx ? "study.xlsx" : "sheets");
    const ProcessResult run = sample.Ardeno(
        {"study", "export", sample.folder().string(), "--out", out.string()});
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    for (const std::string& error : c.errors) {
      EXPECT_NE(run.err.find(error), std::string::npos) << error << "\n" << run.err;
    }
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
}  // namespace ardeno::testing
