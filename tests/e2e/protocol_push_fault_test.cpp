// A protocol push killed with SIGKILL at points spread over it (before the
// removals, between and inside the nine tables' writes, and just before the
// protocol row) and then run again: the nine tables come out whole and equal to
// a clean push, and no uploaded session or answer is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/e2e/protocol_hotsync_fixture.h"
#include "studydb/key_settings.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using testing::RunProcess;

class ProtocolPushFaultTest : public testing::ProtocolHotSyncTest {
 protected:
  void SetUp() override {
    ProtocolHotSyncTest::SetUp();
    HotSync();
    Ardeno({"handheld", "diary", handheld_.path().string(), "--days", "2"});
    fs::copy(handheld_.path(), snapshot_.path() / "handheld", fs::copy_options::recursive);
    fs::copy_file(study_.DatabasePath(), snapshot_.path() / "study");
    SetModificationDate("2026-12-01T08:00:00");
  }

  // The handheld and the study database as they were before the push.
  void Restore() {
    for (const auto& entry : fs::directory_iterator(handheld_.path())) fs::remove_all(entry);
    fs::copy(snapshot_.path() / "handheld", handheld_.path(), fs::copy_options::recursive);
    fs::copy_file(snapshot_.path() / "study", study_.DatabasePath(),
                  fs::copy_options::overwrite_existing);
  }

  // The study database's sessions and answers (read with the sqlcipher shell:
  // the database file is swapped between runs).
  std::string UploadedRows() {
    const auto rows = RunProcess(
        {"/usr/bin/sqlcipher", study_.DatabasePath().string(),
         "PRAGMA key = '" + std::string(testing::StudyFixture::kPassword) + "';",
         studydb::KeySettingsSql(studydb::KeySettings::Current, "main"),
         "SELECT COUNT(*), SUM(LENGTH(UniqueName)) FROM tbl_DeviceSession;",
         "SELECT COUNT(*) FROM tbl_Result;"});
    EXPECT_EQ(rows.exitStatus, 0) << rows.err;
    return rows.out;
  }

  // One HotSync that the conduit does not survive past kill point `step`.
  void KilledHotSync(long step) {
    testing::ProcessOptions killing = options_;
    killing.environment["ARDENO_KILL_AT_STEP"] = std::to_string(step);
    const auto run = RunProcess(
        {(study_.folder().path() / "ardeno").string(), "hotsync", handheld_.path().string()},
        killing);
    EXPECT_EQ(run.exitStatus, 128 + 9) << "step " << step << ": " << run.out << run.err;
    EXPECT_EQ(run.out.find("Downloaded New Ardeno Protocol"), std::string::npos) << step;
  }

  testing::TemporaryHandheld snapshot_;
};

TEST_F(ProtocolPushFaultTest, ARerunAfterAKillAnywhereGivesTheCleanPush) {
  Restore();
  // The upload before the push passes kill points of its own; the push's are counted after them.
  const fs::path trace = snapshot_.path() / "steps.txt";
  options_.environment["ARDENO_STEP_TRACE"] = trace.string();
  const std::string clean = HotSync();
  options_.environment.erase("ARDENO_STEP_TRACE");
  long uploadSteps = 0;
  {
    std::ifstream steps(trace);
    for (std::string place; std::getline(steps, place) && place != "removing sessions";) {
      ++uploadSteps;
    }
  }
  ASSERT_NE(clean.find("Downloaded New Ardeno Protocol"), std::string::npos) << clean;
  const std::string tables = NineTables();
  const std::string uploaded = UploadedRows();
  ASSERT_EQ(uploaded.rfind("0|", 0), std::string::npos) << "the diary uploaded nothing";

  // Kill points: before each of the three removals, before each table and each
  // record, and before the protocol table, which comes last.
  const long records = testing::Count(tables, "\n") - 3 * 9;
  const long last = 3 + 9 + 1 + records;
  const std::set<long> steps = {1, 2, 3, 4, 6, last / 3, 2 * last / 3, last - 2, last - 1, last};
  for (const long step : steps) {
    Restore();
    KilledHotSync(uploadSteps + step);
    const std::string rerun = HotSync();
    EXPECT_NE(rerun.find("Downloaded New Ardeno Protocol"), std::string::npos)
        << "step " << step << ": " << rerun;
    EXPECT_EQ(NineTables(), tables) << "step " << step;
    EXPECT_EQ(UploadedRows(), uploaded) << "step " << step;
  }
}

}  // namespace
}  // namespace ardeno
