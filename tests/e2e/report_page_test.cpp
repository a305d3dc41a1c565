// ardeno report on both kinds of study database: the page opened in a real
// headless browser (Debian's chromium) shows each participant's numbers, the
// last HotSync's outcome with failures highlighted, records left on the
// handheld and the HotSync history, and a screenshot of it is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/e2e/sample_study.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/server_kinds.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

class ReportPageTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  ReportPageTest() : sample(AvailableKind(GetParam())) {
    StudyFixture& study = sample.study();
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
    study.connection().Execute(
        "INSERT INTO tbl_DeviceSession (SessionID, BeginTime, ParticipantCode, "
        "SourceQuestionnaire) VALUES (1, '2024-03-07 07:30:00', 'P101', 'Morning'), "
        "(2, '2024-03-07 20:00:00', 'P101', 'Evening'), (3, '2024-03-08 07:30:00', 'P101', "
        "'Morning'), (4, '2024-03-08 07:00:00', 'P101', 'Alarm Audit'), (5, '2024-02-01 "
        "07:00:00', 'P101', 'Morning')");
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
