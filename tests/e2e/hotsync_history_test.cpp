// The HotSync history the conduit writes into the study database: a good
// HotSync, one that failed and one killed half-way each leave their row, on
// both kinds of study database.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

#include "tests/e2e/sample_study.h"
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

}  // namespace
}  // namespace ardeno::testing
