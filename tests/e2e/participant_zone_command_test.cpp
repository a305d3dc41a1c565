// ardeno studydb zone on both kinds of study database: a participant's zone
// is unknown before any HotSync, then the zone of their HotSyncs' desktop,
// then the one the team set until it is cleared; unknown zones, unknown
// participants and wrong command lines are refused and change nothing.
#include <string>
#include <vector>

#include "tests/e2e/hotsync_fixture.h"

namespace ardeno::testing {
namespace {

// Runs the zone command against a study database and compares its words with the row it leaves in
// tbl_ParticipantZone. Zone runs the program as a user would, while SetZone reads the table
// directly, so a wrong message and a wrong row show up apart. The first test is one sequence in
// which the steps build on the zone left by earlier ones.
class ParticipantZoneCommandTest : public EitherHotSyncTest {
 protected:
  ProcessResult Zone(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"studydb", "zone", study.DatabaseAddress()});
    return Ardeno(arguments);
  }
  // Gives an empty text when no zone is set, as after --clear.
  std::string SetZone() {
    return study.Value("SELECT TimeZone FROM tbl_ParticipantZone WHERE ParticipantCode = ?",
                       {kCode});
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(ParticipantZoneCommandTest);

TEST_P(ParticipantZoneCommandTest, SetsShowsAndClearsAndSaysWhereTheZoneComesFrom) {
  const ProcessResult before = Zone({kCode});
  EXPECT_EQ(before.exitStatus, 0) << before.err;
  EXPECT_TRUE(before.out.starts_with("P042: unknown: not set by the study team, and no HotSync "
                                     "of P042 recorded the desktop's zone."))
      << before.out;

  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  // The HotSync takes this as the desktop's zone, and the zone command shows it next.
  SetEnvironment("TZ", "America/New_York");
  HotSync();
  // The code is given in lower case and still finds P042. The expected text stops at -0 because
  // New York is at -05:00 in winter and -04:00 in summer.
  const ProcessResult fromHotSync = Zone({"p042"});
  EXPECT_TRUE(fromHotSync.out.starts_with("P042: America/New_York, the zone of P042's latest "
                                          "HotSync (not set by the study team; UTC offset now -0"))
      << fromHotSync.out;

  const ProcessResult set = Zone({kCode, "Asia/Kolkata"});
  EXPECT_EQ(set.exitStatus, 0) << set.err;
  EXPECT_EQ(set.out, "set the zone of P042 to Asia/Kolkata\n");
  EXPECT_EQ(SetZone(), "Asia/Kolkata");
  EXPECT_EQ(Zone({kCode}).out,
            "P042: Asia/Kolkata, set by the study team (UTC offset now +05:30)\n");
  EXPECT_EQ(Zone({kCode, "Europe/Berlin"}).exitStatus, 0);
  EXPECT_EQ(SetZone(), "Europe/Berlin");

  // Status 1 is for a value that is refused, 2 for a command line that is put together wrongly.
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* says;
  } refused[] = {
      {{kCode, "Mars/Olympus_Mons"}, 1, "unknown time zone \"Mars/Olympus_Mons\": give an IANA"},
      {{kCode, "Europe/Berlin/"}, 1, "unknown time zone"},
      {{"P999", "Asia/Kolkata"}, 1, "no participant P999 in tbl_Participant"},
      {{kCode, "Asia/Kolkata", "--clear"}, 2, "either a ZONE or --clear"},
      {{}, 2, "zone takes a DATABASE, a participant CODE"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.says);
    const ProcessResult run = Zone(r.arguments);
    EXPECT_EQ(run.exitStatus, r.status);
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
    // No refusal may print the database password.
    EXPECT_EQ(run.err.find(StudyFixture::kPassword), std::string::npos);
    EXPECT_EQ(SetZone(), "Europe/Berlin");
  }
  // Setting twice replaced the row rather than adding one.
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_ParticipantZone"), "1");

  EXPECT_EQ(Zone({kCode, "--clear"}).out,
            "cleared the zone of P042; the zone of P042's HotSyncs applies\n");
  EXPECT_EQ(SetZone(), "");
  // The HotSync's zone outlived the two the team set, so clearing brings it back.
  EXPECT_TRUE(Zone({kCode}).out.starts_with("P042: America/New_York, the zone of P042's"));
  EXPECT_EQ(Zone({kCode, "--clear"}).out,
            "no zone was set for P042; the zone of P042's HotSyncs applies\n");
}

// A database made before participants had zones gains the table on first use.
TEST_P(ParticipantZoneCommandTest, AnOlderDatabaseWithoutTheZoneTableGainsIt) {
  study.connection().Execute("DROP TABLE tbl_ParticipantZone");
  // Showing comes first, so it too must cope with the missing table.
  const ProcessResult shown = Zone({kCode});
  EXPECT_EQ(shown.exitStatus, 0) << shown.err;
  EXPECT_TRUE(shown.out.starts_with("P042: unknown")) << shown.out;
  EXPECT_EQ(Zone({kCode, "Asia/Kolkata"}).exitStatus, 0);
  EXPECT_EQ(SetZone(), "Asia/Kolkata");
}

}  // namespace
}  // namespace ardeno::testing
