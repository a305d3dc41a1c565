// A protocol push killed with SIGKILL at every point it passes (the removals,
// each table written beside the old ones, the commit record, each table
// switched in): right after the kill the nine tables are the old protocol
// whole or the new one whole, and a HotSync run again ends with the tables of
// a clean push and no uploaded session or answer lost. On the file every point
// is tried; on the server, where each trial puts back a copy of the database,
// a sample of them by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/protocol_hotsync_fixture.h"
#include "tests/support/kill_points.h"
#include "studydb/key_settings.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using testing::RunProcess;

// The server's sample of the push's kill points: each point's first and last
// passing and these many more spread evenly.
constexpr std::size_t kServerSpreadPoints = 3;

class ProtocolPushFaultTest : public testing::EitherProtocolHotSyncTest {
 protected:
  void SetUp() override {
    EitherProtocolHotSyncTest::SetUp();
    if (IsSkipped()) return;
    HotSync();
    Ardeno({"handheld", "diary", handheld_.path().string(), "--days", "2"});
    fs::copy(handheld_.path(), snapshot_.path() / "handheld", fs::copy_options::recursive);
    study_.SaveCopy(snapshot_.path() / "study");
    SetModificationDate("2026-12-01T08:00:00");
  }

  bool OnServer() const { return study_.kind() == studydb::ServerKind::PostgreSql; }

  // The handheld and the study database as they were before the push.
  void Restore() {
    for (const auto& entry : fs::directory_iterator(handheld_.path())) fs::remove_all(entry);
    fs::copy(snapshot_.path() / "handheld", handheld_.path(), fs::copy_options::recursive);
    study_.RestoreCopy();
  }

  // The study database's sessions and answers, as the sqlcipher shell prints
  // them. The file is read with the shell, as it is swapped between runs; the
  // server's database through the test's connection, which each restore renews.
  std::string UploadedRows() {
    if (OnServer()) {
      const auto sessions =
          study_.Rows("SELECT COUNT(*), SUM(LENGTH(UniqueName)) FROM tbl_DeviceSession").at(0);
      return sessions.at(0) + "|" + sessions.at(1) + "\n" +
             study_.Value("SELECT COUNT(*) FROM tbl_Result") + "\n";
    }
    const auto rows = RunProcess(
        {"/usr/bin/sqlcipher", study_.DatabasePath().string(),
         "PRAGMA key = '" + std::string(testing::StudyFixture::kPassword) + "';",
         studydb::KeySettingsSql(studydb::KeySettings::Current, "main"),
         "SELECT COUNT(*), SUM(LENGTH(UniqueName)) FROM tbl_DeviceSession;",
         "SELECT COUNT(*) FROM tbl_Result;"});
    EXPECT_EQ(rows.exitStatus, 0) << rows.err;
    return rows.out;
  }

  // One HotSync that the conduit does not survive past kill point `step`,
  // which must be the point named `place`.
  void KilledHotSync(long step, const std::string& place) {
    testing::ProcessOptions killing = options_;
    killing.environment["ARDENO_KILL_AT_STEP"] = std::to_string(step);
    const fs::path trace = snapshot_.path() / "killed-steps.txt";
    fs::remove(trace);
    killing.environment["ARDENO_STEP_TRACE"] = trace.string();
    const auto run = RunProcess(
        {(study_.folder().path() / "ardeno").string(), "hotsync", handheld_.path().string()},
        killing);
    EXPECT_EQ(run.exitStatus, 128 + 9) << "step " << step << ": " << run.out << run.err;
    EXPECT_EQ(run.out.find("Downloaded New Ardeno Protocol"), std::string::npos) << step;
    // The conduit's points come first; the HotSync manager's settling of the
    // folder after the kill passes points of its own after them.
    std::vector<std::string> passed;
    std::ifstream steps(trace);
    for (std::string line; std::getline(steps, line);) passed.push_back(line);
    ASSERT_GE(passed.size(), static_cast<std::size_t>(step)) << "step " << step;
    EXPECT_EQ(passed[static_cast<std::size_t>(step) - 1], place)
        << "step " << step << " is not where the program was killed";
  }

  testing::TemporaryHandheld snapshot_;
};

ARDENO_ON_BOTH_SERVER_KINDS(ProtocolPushFaultTest);

TEST_P(ProtocolPushFaultTest, AKillAnywhereLeavesOneProtocolWholeAndARerunFinishesThePush) {
  Restore();
  const std::string before = NineTables();
  // The upload before the push passes kill points of its own; the push's are counted after them.
  const fs::path trace = snapshot_.path() / "steps.txt";
  options_.environment["ARDENO_STEP_TRACE"] = trace.string();
  const std::string clean = HotSync();
  options_.environment.erase("ARDENO_STEP_TRACE");
  // The push's points, found by their names in the program's own list of the
  // points it passed: a point moved, renamed or added fails here, by name.
  const std::map<std::string, long> pushPoints{{"removing sessions", 1},
                                               {"removing answers", 1},
                                               {"writing the tables", 1},
                                               {"writing a table beside the old ones", 9},
                                               {"committing the switch", 1},
                                               {"switching a table in", 9},
                                               {"removing the switch record", 1}};
  std::vector<std::string> places;
  {
    std::ifstream steps(trace);
    for (std::string place; std::getline(steps, place);) places.push_back(place);
  }
  const auto pushStart = std::find(places.begin(), places.end(), "removing sessions");
  ASSERT_NE(pushStart, places.end()) << "the push's first point is not passed";
  const long uploadSteps = pushStart - places.begin();
  const std::vector<std::string> pushSteps(pushStart, places.end());
  std::map<std::string, long> passed;
  for (const std::string& place : pushSteps) ++passed[place];
  ASSERT_EQ(passed, pushPoints) << "the push passes other points than these";
  ASSERT_NE(clean.find("Downloaded New Ardeno Protocol"), std::string::npos) << clean;
  const std::string tables = NineTables();
  const std::string uploaded = UploadedRows();
  ASSERT_EQ(uploaded.rfind("0|", 0), std::string::npos) << "the diary uploaded nothing";
  ASSERT_NE(tables, before);
  ASSERT_GE(pushSteps.size(), 2u + 1 + 9 + 1 + 9 + 1)
      << "the push passes fewer points than it should";

  // Every point on the file; on the server, to keep its run short, the sample (12 of the 23).
  std::set<std::size_t> killSteps;
  if (OnServer()) {
    killSteps = testing::KillPoints(pushSteps, kServerSpreadPoints);
  } else {
    for (std::size_t step = 1; step <= pushSteps.size(); ++step) killSteps.insert(step);
  }
  for (const std::size_t step : killSteps) {
    const std::string where = "step " + std::to_string(step) + " (" + pushSteps[step - 1] + ")";
    Restore();
    KilledHotSync(uploadSteps + static_cast<long>(step), pushSteps[step - 1]);
    const std::string afterKill = NineTables();
    EXPECT_TRUE(afterKill == before || afterKill == tables) << where << ":\n" << afterKill;
    HotSync();
    EXPECT_EQ(NineTables(), tables) << where;
    EXPECT_EQ(UploadedRows(), uploaded) << where;
  }
}

}  // namespace
}  // namespace ardeno
