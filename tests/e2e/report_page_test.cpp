// ardeno report on both kinds of study database: the page opened in a real
// headless browser (Debian's chromium) shows each participant's numbers, the
// last HotSync's outcome with failures highlighted, records left on the
// handheld and the HotSync history, sessions per day and questionnaire on
// readable axes; a period by default ending with the last stored session, and
// one that holds no data saying where the data is. Screenshots are drawn at
// paper and screen widths.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <utility>
#include <vector>

#include "tests/e2e/sample_study.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/server_kinds.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// The constructor fills one study with three participants whose cases differ: one in order, one
// whose last HotSync failed and one whose HotSync never ended. The expected rows in the test are
// worked out from these inserts, so the two must change together.
class ReportPageTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  // googletest runs the constructor before SetUp can skip the test. The sample is therefore built
  // with AvailableKind and not straight from the parameter.
  ReportPageTest() : sample(AvailableKind(GetParam())) {
    StudyFixture& study = sample.study();
    // Only P101 and P103 receive a LastSyncTime. P102 keeps none, which is why the report says
    // "never synced" although its history holds a started HotSync.
    study.connection().Execute("UPDATE tbl_Participant SET LastSyncTime = '2024-03-08 09:00:00', "
                 "LastSyncStatus = 'Uploaded Data' WHERE ParticipantCode = 'P101'");
    study.connection().Execute("UPDATE tbl_Participant SET LastSyncTime = '2024-03-09 10:00:00', "
                 "LastSyncStatus = 'Performed Sync' WHERE ParticipantCode = 'P103'");
    // P101's HotSync went well; P103's failed and left records behind; P102's
    // was killed before it ended.
    study.connection().Execute(
        "INSERT INTO tbl_SyncHistory (ParticipantCode, StartTime, EndTime, Outcome, Detail, "
        "RecordsStored, RecordsAlreadyStored, RecordsLeft, ProtocolLoaded, HostName, "
        "ConduitVersion) VALUES "
        "('P101', '2024-03-08 09:00:00', '2024-03-08 09:01:00', 'succeeded', NULL, 5, 0, 0, 0, "
        "'desk', '0.1.0'), "
        "('P103', '2024-02-20 09:00:00', '2024-02-20 09:01:00', 'succeeded', NULL, 2, 0, 0, 1, "
        "'desk', '0.1.0'), "
        "('P103', '2024-03-09 10:00:00', '2024-03-09 10:02:00', 'failed', 'the upload failed', "
        "1, 0, 7, 0, 'desk', '0.1.0'), "
        "('P102', '2024-03-10 08:00:00', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'desk', "
        "'0.1.0')");
    // Five sessions for P101, of which the report counts three: the Alarm Audit session is no
    // diary, and the one of 1 February lies before the period.
    study.connection().Execute(
        "INSERT INTO tbl_DeviceSession (SessionID, BeginTime, ParticipantCode, "
        "SourceQuestionnaire) VALUES (1, '2024-03-07 07:30:00', 'P101', 'Morning'), "
        "(2, '2024-03-07 20:00:00', 'P101', 'Evening'), (3, '2024-03-08 07:30:00', 'P101', "
        "'Morning'), (4, '2024-03-08 07:00:00', 'P101', 'Alarm Audit'), (5, '2024-02-01 "
        "07:00:00', 'P101', 'Morning')");
    // Three alarms sounded, two were answered and one was missed, which gives the "2 of 3"
    // expected below. All entries hang on audit session 4, which began on 8 March, though four of
    // them are from the day before.
    study.connection().Execute(
        "INSERT INTO tbl_Result (SessionID, ResultTime, Item) VALUES "
        "(4, '2024-03-07 07:29:00', 'Morning - Alarm sounded'), "
        "(4, '2024-03-07 07:30:00', 'Morning - Alarm answered'), "
        "(4, '2024-03-07 19:59:00', 'Evening - Alarm sounded'), "
        "(4, '2024-03-07 20:00:00', 'Evening - Alarm answered'), "
        "(4, '2024-03-08 07:29:00', 'Morning - Alarm sounded'), "
        "(4, '2024-03-08 08:00:00', 'Morning - Alarm missed')");
  }
  void SetUp() override { ARDENO_SKIP_WITHOUT_SERVER(GetParam()); }
  SampleStudy sample;
};
ARDENO_ON_BOTH_SERVER_KINDS(ReportPageTest);

// The part of the page between two texts.
std::string Between(const std::string& page, const std::string& from, const std::string& to) {
  // The result starts with `from` itself and stops before `to`. A missing `to` gives a length
  // beyond the end, which substr cuts to the rest of the page. A missing `from` gives an empty
  // text, in which a check that something is absent passes without proof.
  const auto start = page.find(from);
  if (start == std::string::npos) return "";
  return page.substr(start, page.find(to, start) - start);
}

TEST_P(ReportPageTest, TheBrowserShowsEachParticipantsNumbers) {
  const HeadlessChromium chromium;
  if (!chromium.found()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  const fs::path page = sample.folder() / "report.html";
  const ProcessResult made = sample.Ardeno({"report", sample.folder().string(), "--out",
                                            page.string(), "--until", "2024-03-10", "--days",
                                            "14", "--title", "Sleep <Lab> report"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string html = ReadFileText(page);
  EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg"));
  EXPECT_EQ(html.find("https://"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);

  const ProcessResult dom = chromium.Open(page, "--dump-dom", sample.folder() / "p1");
  ASSERT_EQ(dom.exitStatus, 0) << dom.err;
  // The rows of the status table as the browser parsed them.
  const struct {
    const char* row;
  } rows[] = {
      {"<tr><td>P101</td><td>yes</td><td>2024-03-08T09:00:00Z</td><td>succeeded</td>"
       "<td>0 records</td><td>2</td><td>3</td><td>2 of 3</td></tr>"},
      {"<tr class=\"failed\"><td>P102</td><td>yes</td><td>2024-03-10T08:00:00Z</td>"
       "<td>never finished (killed, or still running)</td><td>not known</td>"
       "<td>never synced</td><td>0</td><td>0 of 0</td></tr>"},
      {"<tr class=\"failed\"><td>P103</td><td>yes</td><td>2024-03-09T10:00:00Z</td>"
       "<td>failed: the upload failed</td><td>7 records</td><td>1</td><td>0</td>"
       "<td>0 of 0</td></tr>"},
  };
  const std::string status = Between(dom.out, "<table id=\"status\">", "</table>");
  for (const auto& r : rows) EXPECT_NE(status.find(r.row), std::string::npos) << r.row << status;
  EXPECT_NE(dom.out.find("<title>Sleep &lt;Lab&gt; report</title>"), std::string::npos);
  EXPECT_NE(dom.out.find("Protocol: Sleep Lab: Mood and Sleep version 1.2.0."), std::string::npos);
  EXPECT_NE(dom.out.find("Period 2024-02-26 to 2024-03-10 (14 days, UTC)."), std::string::npos);
  EXPECT_NE(dom.out.find("2 of 3 (66%)"), std::string::npos);
  // Reminders: P102 never synced, P103's last HotSync failed; P101 synced two days ago.
  const std::string reminders = Between(dom.out, "<table id=\"reminders\">", "</table>");
  ASSERT_FALSE(reminders.empty()) << dom.out;
  EXPECT_NE(reminders.find("<td>P102</td><td>never synced</td>"), std::string::npos);
  EXPECT_NE(reminders.find("<td>P103</td><td>1</td><td>last HotSync failed</td>"),
            std::string::npos)
      << reminders;
  EXPECT_EQ(reminders.find("P101"), std::string::npos);
  // The history of the period, the failed and the unfinished HotSyncs highlighted;
  // P103's HotSync on 20 February is before the period.
  const std::string history = Between(dom.out, "<table id=\"history\">", "</table>");
  EXPECT_NE(history.find("<tr><td>P101</td><td>2024-03-08T09:00:00Z</td><td>2024-03-08T09:01:00Z"
                         "</td><td>succeeded</td><td>5</td><td>0</td><td>0</td><td>no</td>"
                         "<td>desk</td></tr>"),
            std::string::npos)
      << history;
  EXPECT_NE(history.find("<tr class=\"failed\"><td>P103</td><td>2024-03-09T10:00:00Z</td>"),
            std::string::npos)
      << history;
  EXPECT_NE(history.find("<tr class=\"failed\"><td>P102</td><td>2024-03-10T08:00:00Z</td><td>"
                         "</td><td>never finished"),
            std::string::npos)
      << history;
  EXPECT_EQ(history.find("2024-02-20"), std::string::npos);
  // P101's sessions per day, written on the chart: two on 7 March, one on 8
  // March; February is outside the period. The others have a line, not a chart.
  const std::string p101 = Between(dom.out, "<h3>P101</h3>", "</section>");
  EXPECT_NE(p101.find("2024-03-07: 2</title></rect><text class=\"value\""), std::string::npos)
      << p101;
  EXPECT_NE(p101.find("text-anchor=\"middle\">2</text>"), std::string::npos) << p101;
  for (const char* code : {"P102", "P103"}) {
    EXPECT_NE(Between(dom.out, std::string("<h3>") + code + "</h3>", "</section>")
                  .find("No diary sessions or prompts in this period."),
              std::string::npos)
        << code;
  }

  chromium.ExpectDrawn(page, sample.folder() / "report.png", sample.folder() / "p2");
}

// The status table's row of a participant, as the browser parsed it.
std::string StatusRow(const std::string& dom, const std::string& code) {
  const std::string status = Between(dom, "<table id=\"status\">", "</table>");
  const auto cell = status.find("<td>" + code + "</td>");
  if (cell == std::string::npos) return "";
  const auto start = status.rfind("<tr", cell);
  return status.substr(start, status.find("</tr>", cell) + 5 - start);
}

// Every outcome in the history's words, whatever the period; a HotSync after
// the period is none by its end and no days are counted back from it.
TEST_P(ReportPageTest, EachOutcomeHasOneWordingAndDaysSinceAreNeverNegative) {
  const HeadlessChromium chromium;
  if (!chromium.found()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  const struct {
    const char* period;
    std::vector<std::string> arguments;
    bool withHistory;
    std::vector<std::pair<const char*, const char*>> rows;  // participant, whole row
  } cases[] = {
      {"the period ends before P101's and P102's HotSyncs",
       {"--until", "2024-03-05", "--days", "8"},
       true,
       {{"P101",
         "<tr class=\"late\"><td>P101</td><td>yes</td><td>after the period: "
         "2024-03-08T09:00:00Z</td><td>none by the period's end</td><td>not known</td>"
         "<td>none by the period's end</td><td>0</td><td>0 of 0</td></tr>"},
        {"P102",
         "<tr class=\"late\"><td>P102</td><td>yes</td><td>after the period: "
         "2024-03-10T08:00:00Z</td><td>none by the period's end</td><td>not known</td>"
         "<td>none by the period's end</td><td>0</td><td>0 of 0</td></tr>"},
        // P103's HotSync of 20 February succeeded; the failed one of 9 March is later.
        {"P103",
         "<tr class=\"late\"><td>P103</td><td>yes</td><td>2024-02-20T09:00:00Z</td>"
         "<td>succeeded</td><td>0 records</td><td>14</td><td>0</td><td>0 of 0</td></tr>"}}},
      {"a database without a HotSync history",
       {"--until", "2024-03-10", "--days", "14"},
       false,
       {{"P101",
         "<tr><td>P101</td><td>yes</td><td>2024-03-08T09:00:00Z</td><td>succeeded</td>"
         "<td>not known</td><td>2</td><td>3</td><td>2 of 3</td></tr>"},
        {"P103",
         "<tr><td>P103</td><td>yes</td><td>2024-03-09T10:00:00Z</td><td>incomplete</td>"
         "<td>not known</td><td>1</td><td>0</td><td>0 of 0</td></tr>"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    if (!c.withHistory) sample.study().connection().Execute("DELETE FROM tbl_SyncHistory");
    const fs::path page = sample.folder() / "report.html";
    std::vector<std::string> command = {"report", sample.folder().string(), "--out",
                                        page.string()};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult made = sample.Ardeno(command);
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    const ProcessResult dom = chromium.Open(page, "--dump-dom", sample.folder() / "p1");
    ASSERT_EQ(dom.exitStatus, 0) << dom.err;
    for (const auto& [code, row] : c.rows) EXPECT_EQ(StatusRow(dom.out, code), row) << code;
    EXPECT_EQ(dom.out.find("Uploaded Data"), std::string::npos);
    EXPECT_EQ(dom.out.find("Performed Sync"), std::string::npos);
    EXPECT_EQ(dom.out.find("<td>-"), std::string::npos) << dom.out;
  }
}

// By default the period ends with the last HotSync, or with the last stored
// session when a period ending with the HotSync would hold none, and the page
// says which; a period without data names the days the stored sessions cover.
TEST_P(ReportPageTest, ThePeriodEndsWithTheLastSessionAndAnEmptyOneSaysWhereTheDataIs) {
  const HeadlessChromium chromium;
  if (!chromium.found()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  const fs::path page = sample.folder() / "report.html";
  const struct {
    const char* days;
    const char* period;
    const char* p101;
  } periods[] = {
      // P102's unfinished HotSync of 10 March is the last; sessions end on 8 March.
      {"14",
       "Period 2024-02-26 to 2024-03-10 (14 days, UTC). It ends with the day of the last "
       "HotSync; the last diary session stored is of 2024-03-08 (--until DATE chooses "
       "another).",
       "<td>succeeded</td><td>0 records</td><td>2</td><td>3</td>"},
      {"1",
       "Period 2024-03-08 to 2024-03-08 (1 day, UTC). It ends with the day of the last diary "
       "session stored (--until DATE chooses another).",
       "<td>succeeded</td><td>0 records</td><td>0</td><td>1</td>"},
  };
  for (const auto& period : periods) {
    SCOPED_TRACE(period.days);
    const ProcessResult made = sample.Ardeno(
        {"report", sample.folder().string(), "--out", page.string(), "--days", period.days});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    const ProcessResult dom = chromium.Open(page, "--dump-dom", sample.folder() / "p1");
    ASSERT_EQ(dom.exitStatus, 0) << dom.err;
    EXPECT_NE(dom.out.find("<title>Study report: Mood and Sleep</title>"), std::string::npos);
    EXPECT_NE(dom.out.find("<h1>Study report: Mood and Sleep</h1>"), std::string::npos);
    EXPECT_EQ(Between(dom.out, "<p id=\"period\">", "</p>"),
              std::string("<p id=\"period\">") + period.period);
    EXPECT_EQ(dom.out.find("id=\"nodata\""), std::string::npos);
    EXPECT_NE(StatusRow(dom.out, "P101").find(period.p101), std::string::npos)
        << StatusRow(dom.out, "P101");
  }

  const ProcessResult made = sample.Ardeno({"report", sample.folder().string(), "--out",
                                            page.string(), "--until", "2024-03-05", "--days",
                                            "8"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const ProcessResult dom = chromium.Open(page, "--dump-dom", sample.folder() / "p2");
  ASSERT_EQ(dom.exitStatus, 0) << dom.err;
  EXPECT_EQ(Between(dom.out, "<p id=\"period\">", "</p>"),
            "<p id=\"period\">Period 2024-02-27 to 2024-03-05 (8 days, UTC).");
  EXPECT_NE(dom.out.find("<p id=\"nodata\" class=\"nodata\">No diary sessions or prompts in "
                         "this period. The sessions stored run from 2024-02-01 to 2024-03-08 "
                         "(the handhelds' days): --until 2024-03-08 ends the period with the "
                         "last of them.</p>"),
            std::string::npos)
      << dom.out;
  EXPECT_NE(Between(dom.out, "<h3>P101</h3>", "</section>")
                .find("No diary sessions or prompts in this period. Their sessions stored run "
                      "from 2024-02-01 to 2024-03-08."),
            std::string::npos);
}

// Each participant's chart stacks the questionnaires of each day, on a count
// axis with ticks and its unit, under day labels that stand upright one
// column apart so none runs into the next; drawn at paper and screen widths.
TEST_P(ReportPageTest, SessionsPerDayAreSplitByQuestionnaireOnReadableAxes) {
  const HeadlessChromium chromium;
  if (!chromium.found()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  const fs::path page = sample.folder() / "report.html";
  const ProcessResult made = sample.Ardeno({"report", sample.folder().string(), "--out",
                                            page.string(), "--until", "2024-03-10", "--days",
                                            "14"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const ProcessResult dom = chromium.Open(page, "--dump-dom", sample.folder() / "p1");
  ASSERT_EQ(dom.exitStatus, 0) << dom.err;
  const std::string p101 = Between(dom.out, "<h3>P101</h3>", "</section>");
  for (const char* part : {"<title>2024-03-07, Evening: 1</title>",
                           "<title>2024-03-07, Morning: 1</title>",
                           "<title>2024-03-08, Morning: 1</title>",
                           "text-anchor=\"end\">0</text>", "text-anchor=\"end\">1</text>",
                           "text-anchor=\"end\">2</text>",
                           "<text x=\"0\" y=\"12\" class=\"axis unit\">sessions per day</text>"}) {
    EXPECT_NE(p101.find(part), std::string::npos) << part << "\n" << p101;
  }
  EXPECT_EQ(p101.find("2024-03-08, Evening"), std::string::npos);
  const std::string legend = Between(dom.out, "<p id=\"questionnaires\">", "</p>");
  EXPECT_LT(legend.find("Evening"), legend.find("Morning")) << legend;
  EXPECT_EQ(legend.find("Alarm Audit"), std::string::npos) << legend;

  // Day labels: one a day, upright (turned a quarter), 14 pixels apart with an
  // 11-pixel font.
  const std::regex label("<text class=\"axis day\" x=\"(\\d+)\" y=\"\\d+\" text-anchor=\"end\" "
                         "transform=\"rotate\\(-90 \\d+ \\d+\\)\">(\\d{4}-\\d\\d-\\d\\d)</text>");
  std::vector<int> xs;
  std::vector<std::string> days;
  for (std::sregex_iterator it(p101.begin(), p101.end(), label), end; it != end; ++it) {
    xs.push_back(std::stoi((*it)[1]));
    days.push_back((*it)[2]);
  }
  ASSERT_EQ(xs.size(), 14u) << p101;
  EXPECT_EQ(days.front(), "2024-02-26");
  EXPECT_EQ(days.back(), "2024-03-10");
  for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i] - xs[i - 1], 12) << i;

  chromium.ExpectDrawn(page, sample.folder() / "paper.png", sample.folder() / "p2",
                       HeadlessChromium::kPaperWindow);
  chromium.ExpectDrawn(page, sample.folder() / "screen.png", sample.folder() / "p3",
                       HeadlessChromium::kWideScreenWindow);
}

// 30 February has the right form but no place in the calendar, so a check of the digits alone
// would let it through. The run must end with status 2 before the page is created.
TEST(ReportUsageTest, ADayTheCalendarLacksIsAUsageError) {
  SampleStudy sample;
  const fs::path page = sample.folder() / "report.html";
  const ProcessResult run = sample.Ardeno(
      {"report", sample.folder().string(), "--out", page.string(), "--until", "2026-02-30"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("--until takes a day of the calendar"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(page));
}

}  // namespace
}  // namespace ardeno::testing
