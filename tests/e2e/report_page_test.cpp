// ardeno report: the page opened in a real headless browser (Debian's
// chromium) shows each participant's numbers, and a screenshot of it is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/e2e/sample_study.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

std::string Chromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (fs::exists(path)) return path;
  }
  return "";
}

// The page's text as the browser laid it out, and a screenshot beside it.
ProcessResult OpenInChromium(const std::string& chromium, const fs::path& page,
                             const std::vector<std::string>& action, const fs::path& profile) {
  std::vector<std::string> argv = {"/usr/bin/timeout", "120", chromium, "--headless",
                                   "--no-sandbox", "--disable-gpu", "--disable-quic",
                                   "--no-first-run", "--disable-background-networking",
                                   "--disable-component-update", "--disable-sync",
                                   "--user-data-dir=" + profile.string(), "--window-size=1200,1400"};
  argv.insert(argv.end(), action.begin(), action.end());
  argv.push_back("file://" + page.string());
  return RunProcess(argv);
}

class ReportPageTest : public ::testing::Test {
 protected:
  ReportPageTest() {
    StudyFixture& study = sample.study();
    study.Insert("UPDATE tbl_Participant SET LastSyncTime = '2024-03-08 09:00:00', "
                 "LastSyncStatus = 'Uploaded Data' WHERE ParticipantCode = 'P101'");
    study.Insert("UPDATE tbl_Participant SET LastSyncTime = '2024-03-01 09:00:00', "
                 "LastSyncStatus = 'Performed Sync' WHERE ParticipantCode = 'P103'");
    study.Insert(
        "INSERT INTO tbl_DeviceSession (SessionID, BeginTime, ParticipantCode, "
        "SourceQuestionnaire) VALUES (1, '2024-03-07 07:30:00', 'P101', 'Morning'), "
        "(2, '2024-03-07 20:00:00', 'P101', 'Evening'), (3, '2024-03-08 07:30:00', 'P101', "
        "'Morning'), (4, '2024-03-08 07:00:00', 'P101', 'Alarm Audit'), (5, '2024-02-01 "
        "07:00:00', 'P101', 'Morning')");
    study.Insert(
        "INSERT INTO tbl_Result (SessionID, ResultTime, Item) VALUES "
        "(4, '2024-03-07 07:29:00', 'Morning - Alarm sounded'), "
        "(4, '2024-03-07 07:30:00', 'Morning - Alarm answered'), "
        "(4, '2024-03-07 19:59:00', 'Evening - Alarm sounded'), "
        "(4, '2024-03-07 20:00:00', 'Evening - Alarm answered'), "
        "(4, '2024-03-08 07:29:00', 'Morning - Alarm sounded'), "
        "(4, '2024-03-08 08:00:00', 'Morning - Alarm missed')");
  }
  SampleStudy sample;
};

TEST_F(ReportPageTest, TheBrowserShowsEachParticipantsNumbers) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  const fs::path page = sample.folder() / "report.html";
  const ProcessResult made = sample.Ardeno({"report", sample.folder().string(), "--out",
                                            page.string(), "--until", "2024-03-10", "--days",
                                            "14", "--title", "Sleep <Lab> report"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string html = ReadFileText(page);
  EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg"));
  EXPECT_EQ(html.find("https://"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);

  const ProcessResult dom = OpenInChromium(chromium, page, {"--dump-dom"}, sample.folder() / "p1");
  ASSERT_EQ(dom.exitStatus, 0) << dom.err;
  // The rows of the status table as the browser parsed them.
  const struct {
    const char* row;
  } rows[] = {
      {"<td>P101</td><td>yes</td><td>2024-03-08 09:00:00</td><td>Uploaded Data</td><td>2</td>"
       "<td>3</td><td>2 of 3</td>"},
      {"<td>P102</td><td>yes</td><td>never</td><td></td><td>never synced</td><td>0</td>"
       "<td>0 of 0</td>"},
      {"<td>P103</td><td>yes</td><td>2024-03-01 09:00:00</td><td>Performed Sync</td><td>9</td>"
       "<td>0</td><td>0 of 0</td>"},
  };
  for (const auto& r : rows) EXPECT_NE(dom.out.find(r.row), std::string::npos) << r.row;
  EXPECT_NE(dom.out.find("<title>Sleep &lt;Lab&gt; report</title>"), std::string::npos);
  EXPECT_NE(dom.out.find("2 of 3 (66%)"), std::string::npos);
  // Reminders: P102 never synced and P103 nine days ago; P101 synced two days ago.
  const std::smatch reminders = [&] {
    std::smatch match;
    std::regex_search(dom.out, match, std::regex("<table id=\"reminders\">.*?</table>"));
    return match;
  }();
  ASSERT_FALSE(reminders.empty());
  EXPECT_NE(reminders.str().find("<td>P102</td><td>never synced</td>"), std::string::npos);
  EXPECT_NE(reminders.str().find("<td>P103</td><td>9</td>"), std::string::npos);
  EXPECT_EQ(reminders.str().find("P101"), std::string::npos);
  // P101's sessions per day: two on 7 March, one on 8 March; February is outside the period.
  EXPECT_NE(dom.out.find("2024-03-07: 2</title>"), std::string::npos);
  EXPECT_NE(dom.out.find("2024-03-08: 1</title>"), std::string::npos);

  const fs::path shot = sample.folder() / "report.png";
  const ProcessResult drawn = OpenInChromium(
      chromium, page, {"--screenshot=" + shot.string()}, sample.folder() / "p2");
  ASSERT_EQ(drawn.exitStatus, 0) << drawn.err;
  const std::string png = ReadFileText(shot);
  ASSERT_GT(png.size(), 10000u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace ardeno::testing
