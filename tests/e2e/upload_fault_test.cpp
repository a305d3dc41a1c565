// The conduit killed (SIGKILL) at many points of an upload, then the HotSync
// run again: every session, answer and audit entry of the handheld ends up in
// the study database exactly once, under its own session, nothing stays
// dirty, and the database and the handheld files are whole.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/palm_database_file.h"
#include "platform/palm_file_io.h"
#include "platform/palm_store.h"
#include "tests/e2e/hotsync_fixture.h"
#include "tests/support/kill_points.h"

namespace ardeno::testing {
namespace {

constexpr int kSessions = 80;
constexpr int kAnswersPerSession = 12;
constexpr int kAuditEntries = 30;
// Few enough keys that the handheld's counter has wrapped: sessions share them.
constexpr int kDistinctKeys = 16;

class UploadFaultTest : public EitherHotSyncTest {
 protected:
  UploadFaultTest() {
    SetUser(kCode);
    AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
    // The diary in several commits on the file, so that kills fall between them.
    SetEnvironment("ARDENO_UPLOAD_COMMIT_BYTES", "32768");
  }

  static std::uint32_t SessionBegin(int session) {
    return PalmTime(2004, 3, 1, 6, 0, 0) + static_cast<std::uint32_t>(session) * 7200;
  }
  static std::string SessionName(int session) {
    // UniqueName of a begin time: 2004-03-01 06:00:00 plus two hours a session.
    const int hours = 6 + 2 * session;
    char text[32];
    std::snprintf(text, sizeof text, "200403%02d%02d0000", 1 + hours / 24, hours % 24);
    return text;
  }

  // A fresh handheld diary: every record dirty.
  void FillHandheld() {
    platform::PalmStore store(handheld());
    for (const char* name : {"Session-Tqvs", "Answer-Tqvs"}) {
      if (store.Exists(name)) store.Remove(name);
    }
    std::vector<Diary> sessions;
    std::vector<Diary> answers;
    for (int a = 0; a < kAuditEntries; ++a) {
      answers.push_back({0, SessionBegin(0) - 600 + static_cast<std::uint32_t>(a), "",
                         "alarm " + std::to_string(a), "fired"});
    }
    for (int s = 0; s < kSessions; ++s) {
      const auto key = static_cast<std::int16_t>(s % kDistinctKeys + 1);
      sessions.push_back({key, SessionBegin(s), "QM", "", s % 2 ? "Q-M" : "Q-E"});
      for (int a = 0; a < kAnswersPerSession; ++a) {
        answers.push_back({key, SessionBegin(s) + 10 + static_cast<std::uint32_t>(a), "",
                           "s" + std::to_string(s) + "q" + std::to_string(a),
                           "it's café & <b> €" + std::to_string(a)});
      }
    }
    AddDiaries(handheld(), "Session-Tqvs", sessions);
    AddDiaries(handheld(), "Answer-Tqvs", answers);
  }

  void EmptyStudy() {
    for (const char* table : {"tbl_Result", "tbl_DeviceSession", "tbl_UploadLedger"}) {
      study.connection().Execute(std::string("DELETE FROM ") + table);
    }
  }

  // Each stored row as "session|item|result", the session named by its
  // UniqueName, or "audit" for an alarm audit session.
  std::vector<std::string> StoredRows() {
    std::vector<std::string> rows;
    for (const auto& row : study.Rows(
             "SELECT CASE s.SourceQuestionnaire WHEN 'Alarm Audit' THEN 'audit' "
             "ELSE s.UniqueName END, r.Item, r.result FROM tbl_Result r "
             "LEFT JOIN tbl_DeviceSession s ON s.SessionID = r.SessionID")) {
      rows.push_back(row[0] + "|" + row[1] + "|" + row[2]);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  static std::vector<std::string> ExpectedRows() {
    std::vector<std::string> rows;
    for (int a = 0; a < kAuditEntries; ++a) {
      rows.push_back("audit|alarm " + std::to_string(a) + " - fired|03/01/04 05:50:" +
                     (a < 10 ? "0" : "") + std::to_string(a));
    }
    for (int s = 0; s < kSessions; ++s) {
      for (int a = 0; a < kAnswersPerSession; ++a) {
        rows.push_back(SessionName(s) + "|s" + std::to_string(s) + "q" + std::to_string(a) +
                       "|it's café & <b> €" + std::to_string(a));
      }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  static std::vector<std::string> ExpectedSessions() {
    std::vector<std::string> names;
    for (int s = 0; s < kSessions; ++s) names.push_back(SessionName(s));
    std::sort(names.begin(), names.end());
    return names;
  }

  void ExpectEverythingStoredOnce() {
    EXPECT_EQ(StoredRows(), ExpectedRows());
    std::vector<std::string> names;
    for (const auto& row : study.Rows("SELECT UniqueName FROM tbl_DeviceSession "
                                      "WHERE SourceQuestionnaire <> 'Alarm Audit'")) {
      names.push_back(row[0]);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, ExpectedSessions());
    EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession s WHERE NOT EXISTS "
                          "(SELECT 1 FROM tbl_Result r WHERE r.SessionID = s.SessionID)"),
              "0");
    if (!OnServer()) {
      EXPECT_EQ(study.Value("PRAGMA integrity_check"), "ok");
    }
    EXPECT_TRUE(DirtyIds(handheld(), "Session-Tqvs").empty());
    EXPECT_TRUE(DirtyIds(handheld(), "Answer-Tqvs").empty());
    ExpectHandheldFilesWhole();
  }

  // Every database file parses on its own, with no journal left beside it.
  void ExpectHandheldFilesWhole() {
    const std::map<std::string, std::size_t> records{
        {"Session-Tqvs.pdb", kSessions},
        {"Answer-Tqvs.pdb", kSessions * kAnswersPerSession + kAuditEntries}};
    for (const auto& entry : std::filesystem::directory_iterator(handheld())) {
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      EXPECT_FALSE(name.ends_with(".journal"));
      if (!name.ends_with(".pdb")) continue;
      platform::PalmDatabase database;
      ASSERT_NO_THROW(database = platform::ParsePalmDatabase(
                          platform::ReadFileBytes(entry.path()), name));
      if (records.contains(name)) {
        EXPECT_EQ(database.records.size(), records.at(name));
      }
    }
  }

  // The places the upload passes, in order, from a run that is not killed.
  std::vector<std::string> TracePlaces() {
    const std::filesystem::path trace = ProgramFolder() / "steps.txt";
    SetEnvironment("ARDENO_STEP_TRACE", trace.string());
    const ProcessResult result = HotSync();
    SetEnvironment("ARDENO_STEP_TRACE", "");
    EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
    std::vector<std::string> places;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) places.push_back(line);
    return places;
  }
};

ARDENO_ON_BOTH_SERVER_KINDS(UploadFaultTest);

// On the server as on the file the kill points are the same sample of the
// trace (at most two a kind of place and seven spread, some twenty runs).
TEST_P(UploadFaultTest, KilledAnywhereTheNextHotSyncStoresEverythingExactlyOnce) {
  FillHandheld();
  const std::vector<std::string> places = TracePlaces();
  ExpectEverythingStoredOnce();
  // Every kind of place is passed, and the file's groups of records are committed more than
  // once (a server takes the whole diary in one commit).
  const std::set<std::string> kinds(places.begin(), places.end());
  EXPECT_EQ(kinds, (std::set<std::string>{"record stored", "session stored", "unit kept",
                                           "audit entries stored", "before commit",
                                           "after commit", "session flags cleared",
                                           "answer flags cleared"}));
  EXPECT_GE(std::count(places.begin(), places.end(), "after commit"), OnServer() ? 1 : 2);

  for (const std::size_t point : KillPoints(places, 7)) {
    SCOPED_TRACE("killed at step " + std::to_string(point) + ", " + places[point - 1]);
    EmptyStudy();
    FillHandheld();
    SetEnvironment("ARDENO_KILL_AT_STEP", std::to_string(point));
    EXPECT_EQ(HotSync().exitStatus, 128 + 9);
    SetEnvironment("ARDENO_KILL_AT_STEP", "");
    const ProcessResult again = HotSync();
    EXPECT_EQ(again.exitStatus, kHotSyncNotDone) << again.err;
    ExpectEverythingStoredOnce();
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace ardeno::testing
