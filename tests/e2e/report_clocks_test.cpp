// Real HotSyncs from desktops in two zones, under two protocol versions, with a
// handheld clock days ahead, on both kinds of study database: ardeno report
// counts the suspect sessions and names each version with the HotSync it began
// at, every time ending in Z; ardeno check warns about the two zones, naming
// them, without failing for it.
#include <ctime>
#include <string>

#include "studydb/date_text.h"
#include "tests/e2e/hotsync_fixture.h"

namespace ardeno::testing {
namespace {

// The Palm time of the UTC wall-clock time `days` days from now.
std::uint32_t DaysFromNow(int days) {
  const std::time_t when = std::time(nullptr) + days * 24 * 3600;
  std::tm utc{};
  ::gmtime_r(&when, &utc);
  return PalmTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
}

// A stored UTC date-time as the page writes it.
std::string Iso(const std::string& stored) { return *studydb::IsoUtcTime(stored); }

std::string Between(const std::string& page, const std::string& from, const std::string& to) {
  const auto start = page.find(from);
  if (start == std::string::npos) return "";
  return page.substr(start, page.find(to, start) - start);
}

class ReportClocksTest : public EitherHotSyncTest {
 protected:
  // Two sessions, one written while the handheld's clock ran `aheadDays` ahead.
  void HotSyncFrom(const std::string& zone, const std::string& version, std::int16_t firstKey,
                   int aheadDays) {
    AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1", version);
    AddDiaries(handheld(), "Session-Tqvs",
               {{firstKey, DaysFromNow(-2), "QM", "", "Q-M"},
                {static_cast<std::int16_t>(firstKey + 1), DaysFromNow(aheadDays), "QE", "",
                 "Q-E"}});
    SetEnvironment("TZ", zone);
    const ProcessResult run = HotSync();
    ASSERT_EQ(run.exitStatus, kHotSyncNotDone) << run.err;
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(ReportClocksTest);

TEST_P(ReportClocksTest, SuspectClocksAndProtocolVersionsFromRealHotSyncs) {
  SetUser(kCode);
  HotSyncFrom("Europe/Berlin", "3.1", 1, 1);
  HotSyncFrom("Asia/Kolkata", "3.2", 3, 2);
  const Rows history = study.Rows(
      "SELECT StartTime, DesktopTimeZone, ProtocolVersion, ClockSuspectSessions FROM "
      "tbl_SyncHistory ORDER BY HistoryId");
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0][1], "Europe/Berlin");
  EXPECT_EQ(history[1][3], "1");

  const fs::path page = ProgramFolder() / "report.html";
  const ProcessResult made = Ardeno({"report", ProgramFolder().string(), "--out",
                                     page.string(), "--until", studydb::TodayUtc(), "--days", "7"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string html = ReadFileText(page);
  const std::string clocks = Between(html, "<table id=\"clocks\">", "</table>");
  EXPECT_NE(clocks.find("<tr class=\"late\"><td>P042</td><td>handheld clock suspect: 2 sessions"
                        "</td><td>3.1 from " + Iso(history[0][0]) + "; 3.2 from " +
                        Iso(history[1][0]) + "</td></tr>"),
            std::string::npos)
      << clocks;
  EXPECT_NE(html.find("The protocol changed during the study"), std::string::npos);
  EXPECT_NE(html.find("HotSync times are UTC (ending in Z)."), std::string::npos);
  // The history's times are UTC and say so.
  const std::string rows = Between(html, "<table id=\"history\">", "</table>");
  EXPECT_NE(rows.find("<td>" + Iso(history[1][0]) + "</td>"), std::string::npos) << rows;

  const ProcessResult check = Ardeno({"check", ProgramFolder().string()});
  EXPECT_NE(check.out.find("  [warn] P042's HotSyncs came from 2 time zones: Europe/Berlin, "
                           "Asia/Kolkata\n         fix: their handheld's times are read in the "
                           "zone of their latest HotSync, Asia/Kolkata: set the zone they lived "
                           "in with ardeno studydb zone "),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find(" failed, 1 warning\n"), std::string::npos) << check.out;
}

// One version throughout is named once; a participant without HotSyncs has no
// suspect sessions and no version recorded.
TEST_P(ReportClocksTest, OneVersionThroughoutAndNoHotSyncs) {
  study.AddParticipant("P043", protocolId);
  SetUser(kCode);
  HotSyncFrom("America/New_York", "3.1", 1, -1);
  const fs::path page = ProgramFolder() / "report.html";
  ASSERT_EQ(Ardeno({"report", ProgramFolder().string(), "--out", page.string()}).exitStatus, 0);
  const std::string clocks = Between(ReadFileText(page), "<table id=\"clocks\">", "</table>");
  EXPECT_NE(clocks.find("<tr><td>P042</td><td>handheld clock suspect: 0 sessions</td><td>3.1 "
                        "throughout</td></tr>"),
            std::string::npos)
      << clocks;
  EXPECT_NE(clocks.find("<tr><td>P043</td><td>handheld clock suspect: 0 sessions</td><td>not "
                        "recorded</td></tr>"),
            std::string::npos)
      << clocks;
  EXPECT_EQ(ReadFileText(page).find("The protocol changed"), std::string::npos);
}

}  // namespace
}  // namespace ardeno::testing
