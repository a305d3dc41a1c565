// The HotSync history the conduit writes into the study database: a good
// HotSync, one that failed and one killed half-way each leave their row, on
// both kinds of study database.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

#include "tests/e2e/sample_study.h"
#include "tests/support/refusing_trigger.h"
#include "tests/support/server_kinds.h"

namespace ardeno::testing {
namespace {

class HotSyncHistoryTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  HotSyncHistoryTest() : sample(AvailableKind(GetParam())) {}
  void SetUp() override { ARDENO_SKIP_WITHOUT_SERVER(GetParam()); }

  // Participant, a start, an end, outcome, detail, stored, already stored,
  // left, protocol loaded, host, version: each as text, an end as "set".
  std::vector<std::vector<std::string>> History() {
    return sample.study().Rows(
        "SELECT ParticipantCode, CASE WHEN StartTime IS NULL THEN 'none' ELSE 'set' END, "
        "CASE WHEN EndTime IS NULL THEN 'none' ELSE 'set' END, Outcome, Detail, RecordsStored, "
        "RecordsAlreadyStored, RecordsLeft, ProtocolLoaded, HostName, ConduitVersion FROM "
        "tbl_SyncHistory ORDER BY HistoryId");
  }
  static std::string Host() {
    char name[HOST_NAME_MAX + 1] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
  }

  SampleStudy sample;
};
ARDENO_ON_BOTH_SERVER_KINDS(HotSyncHistoryTest);

TEST_P(HotSyncHistoryTest, AGoodAFailedAndAKilledHotSyncEachLeaveTheirRow) {
  sample.SetParticipant("P101");
  const ProcessResult good = sample.HotSync();
  ASSERT_EQ(good.exitStatus, 0) << good.err;

  sample.SetParticipant("NOBODY");
  sample.HotSync();

  sample.SetParticipant("P102");
  sample.options().environment["ARDENO_KILL_AT_STEP"] = "1";
  EXPECT_NE(sample.HotSync().exitStatus, 0);

  const std::string version = ARDENO_PROJECT_VERSION;
  EXPECT_EQ(History(),
            (std::vector<std::vector<std::string>>{
                {"P101", "set", "set", "succeeded", "NULL", "0", "0", "0", "True", Host(), version},
                {"NOBODY", "set", "set", "failed",
                 "Could not find Active Account for this participant :NOBODY. Please verify "
                 "Participant Id under settings on Palm ",
                 "0", "0", "0", "False", Host(), version},
                {"P102", "set", "none", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", Host(),
                 version}}));
}

// A history row the study database refuses, at the start or at the end, costs
// the HotSync nothing else: the sync log says the history was not written, the
// upload and the protocol load go on, and the history holds what it could.
TEST_P(HotSyncHistoryTest, AHistoryRowTheDatabaseRefusesIsSaidAndTheHotSyncGoesOn) {
  const std::string version = ARDENO_PROJECT_VERSION;
  const struct {
    const char* code;
    const char* event;
    const char* logged;  // the sync log's line of the run's main work
    const char* status;
    std::vector<std::vector<std::string>> history;
  } cases[] = {
      {"P101", "INSERT", "Downloaded New Ardeno Protocol", "Downloaded New Protocol.", {}},
      {"P102", "UPDATE", "Success Uploading Ardeno Data to Desktop", "Uploaded Data",
       {{"P102", "set", "none", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", Host(),
         version}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    sample.study().connection().Execute("DELETE FROM tbl_SyncHistory");
    RefuseRows(sample.study(), c.event, "tbl_SyncHistory", "NEW.ParticipantCode = '" +
                                                               std::string(c.code) + "'",
               "history refused");
    sample.SetParticipant(c.code);
    const std::string logBefore = ReadFileText(sample.handheld() / "sync.log");
    const ProcessResult run = sample.HotSync();
    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    const std::string log = ReadFileText(sample.handheld() / "sync.log").substr(logBefore.size());
    EXPECT_NE(log.find("HotSync history not written: history refused"), std::string::npos) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(sample.study().Value(
                  "SELECT LastSyncStatus FROM tbl_Participant WHERE ParticipantCode = ?",
                  {std::string(c.code)}),
              c.status);
    EXPECT_EQ(History(), c.history);
    StopRefusingRows(sample.study(), "tbl_SyncHistory");
  }
}

}  // namespace
}  // namespace ardeno::testing
