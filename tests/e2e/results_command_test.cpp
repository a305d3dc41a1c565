// ardeno results: CSV that Python's csv module reads back to the values of the
// study database, whatever the answers hold; the wide form; the filters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/sample_study.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// Prints what Python's csv module reads from standard input as one JSON list of rows.
constexpr const char* kReadCsv =
    "import csv, io, json, sys\n"
    "data = sys.stdin.buffer.read().decode('utf-8')\n"
    "print(json.dumps(list(csv.reader(io.StringIO(data, newline='')))))\n";
// The same rows, as JSON, from the study database values the test passes in.
constexpr const char* kToJson =
    "import json, sys\nprint(json.dumps(json.loads(sys.stdin.read())))\n";

class ResultsCommandTest : public ::testing::Test {
 protected:
  ResultsCommandTest() {
    sample.study().Insert(
        "INSERT INTO tbl_DeviceSession (SessionID, ProtocolId, UniqueName, BeginTime, EndTime, "
        "ParticipantCode, SourceQuestionnaire) VALUES "
        "(1, 1, 'u1', '2024-03-05 07:30:00', '2024-03-05 07:40:00', 'P101', 'Morning'), "
        "(2, 1, 'u2', '2024-03-06 20:00:00', '2024-03-06 20:05:00', 'P102', 'Evening'), "
        "(3, 1, 'u3', '2024-03-06 21:00:00', '2024-03-06 21:00:00', 'P101', 'Alarm Audit')");
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"M1", "it's"}, {"M2", "a, b"}, {"M3", "say \"hi\""}, {"M4", "two\nlines\r\nend"},
        {"M5", "café é"}};
    for (const auto& [item, answer] : answers) {
      sample.study().Insert(
          "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) VALUES (1, "
          "'2024-03-05 07:31:00', ?, ?)",
          {item, answer});
    }
    sample.study().Insert(
        "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) VALUES "
        "(2, '2024-03-06 20:01:00', 'E1', '4'), (2, '2024-03-06 20:02:00', 'E2', NULL), "
        "(3, '2024-03-06 21:00:00', 'Evening - Alarm sounded', 'x')");
  }

  std::string Python(const char* program, const std::string& input) {
    ProcessOptions options;
    options.input = input;
    const ProcessResult run = RunProcess({"/usr/bin/env", "python3", "-c", program}, options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
  }

  std::string Results(std::vector<std::string> options) {
    options.insert(options.begin(), {"results", sample.folder().string()});
    const ProcessResult run = sample.Ardeno(options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
  }

  SampleStudy sample;
};

TEST_F(ResultsCommandTest, PythonReadsTheCsvBackToTheDatabaseValues) {
  const std::string csv = Results({"--participant", "P101"});
  // The rows the database holds, built as JSON from its own values.
  std::string expected =
      "[[\"participant\", \"questionnaire\", \"session\", \"session_begin\", \"item\", "
      "\"answer\", \"answer_time\"]";
  const auto rows = sample.study().Rows(
      "SELECT s.ParticipantCode, s.SourceQuestionnaire, s.SessionID, s.BeginTime, r.Item, "
      "r.result, r.ResultTime FROM tbl_DeviceSession s JOIN tbl_Result r USING (SessionID) "
      "WHERE s.SessionID = 1 ORDER BY r.ResultId");
  ASSERT_EQ(rows.size(), 5u);
  for (const auto& row : rows) {
    expected += ", [";
    for (std::size_t i = 0; i < row.size(); ++i) {
      std::string escaped;
      for (char c : row[i]) {
        if (c == '"' || c == '\\') escaped += '\\';
        if (c == '\n') {
          escaped += "\\n";
        } else if (c == '\r') {
          escaped += "\\r";
        } else {
          escaped += c;
        }
      }
      expected += (i ? ", \"" : "\"") + escaped + "\"";
    }
    expected += "]";
  }
  expected += "]";
  EXPECT_EQ(Python(kReadCsv, csv), Python(kToJson, expected)) << csv;
  EXPECT_NE(csv.find("\r\n"), std::string::npos);
}

TEST_F(ResultsCommandTest, FiltersAndTheAuditEntriesOnRequest) {
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> sessions;  // the session column of each row
  } cases[] = {
      {{}, {"1", "1", "1", "1", "1", "2", "2"}},
      {{"--participant", "P102"}, {"2", "2"}},
      {{"--from", "2024-03-06"}, {"2", "2"}},
      {{"--to", "2024-03-05"}, {"1", "1", "1", "1", "1"}},
      {{"--audit", "--from", "2024-03-06"}, {"3", "2", "2"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--format", "tsv"});
    const std::string tsv = Results(options);
    std::vector<std::string> sessions;
    std::istringstream lines(tsv);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      const auto first = line.find('\t');
      const auto second = line.find('\t', first + 1);
      const auto third = line.find('\t', second + 1);
      sessions.push_back(line.substr(second + 1, third - second - 1));
    }
    // P101's sessions sort before P102's.
    EXPECT_EQ(sessions, c.sessions) << tsv;
  }
}

TEST_F(ResultsCommandTest, WideFormHasOneRowPerSessionAndAColumnPerItem) {
  const std::string tsv = Results({"--wide", "--format", "tsv"});
  EXPECT_EQ(tsv,
            "participant\tquestionnaire\tsession\tsession_begin\tM1\tM2\tM3\tM4\tM5\tE1\tE2\n"
            "P101\tMorning\t1\t2024-03-05 07:30:00\tit's\ta, b\tsay \"hi\"\ttwo\\nlines\\r\\nend"
            "\tcafé é\t\\N\t\\N\n"
            "P102\tEvening\t2\t2024-03-06 20:00:00\t\\N\t\\N\t\\N\t\\N\t\\N\t4\t\\N\n");
}

TEST_F(ResultsCommandTest, BadOptionsAreUsageErrors) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--from", "5 March"}, {"--format", "xlsx"}, {"--wider"}}) {
    std::vector<std::string> arguments = {"results", sample.folder().string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    EXPECT_EQ(sample.Ardeno(arguments).exitStatus, 2) << options[0];
  }
}

}  // namespace
}  // namespace ardeno::testing
