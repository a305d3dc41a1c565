// Finding the participant, its protocol and account, and recording a HotSync on
// the participant's row.
#include <gtest/gtest.h>

#include "studydb/participant_lookups.h"
#include "studydb/recordset.h"
#include "tests/studydb/study_database_fixture.h"

namespace ardeno::testing {
namespace {

using studydb::Recordset;
using studydb::Value;

// Tests the lookups that lead from a participant code to a user id, a protocol id and the account
// and protocol names, and the update that stamps a sync on the participant's row. SetUp stores the
// same rows for each test, chosen so that a lookup can stop at different points: an inactive
// participant, another device, a missing protocol, a Null account. Failures show up in the
// fixture's dialogs and SQL log. The sync tests set the fixture's clock first, then call
// UpdateSyncStatus and read the row back.
class ParticipantLookupsTest : public EitherStudyDatabaseTest {
 protected:
  void SetUp() override {
    EitherStudyDatabaseTest::SetUp();
    // A skip in the base SetUp ends only that function, so without this return the inserts below
    // would still run.
    if (IsSkipped()) return;
    // The spaces around the name are there to be trimmed: LookupAccountName is expected to give
    // "Acme Research".
    Execute("INSERT INTO tbl_Account (AccountId, Name) VALUES (1, ' Acme Research ')");
    Execute("INSERT INTO tbl_Protocol (ProtocolId, AccountId, Name) VALUES (1, 1, 'Sleep Study')");
    Execute("INSERT INTO tbl_Protocol (ProtocolId, AccountId, Name) VALUES (2, NULL, 'Orphan')");
    // A name made only of digits must come back as the text "2024", without the leading space that
    // protocol ids carry.
    Execute("INSERT INTO tbl_Protocol (ProtocolId, AccountId, Name) VALUES (3, 1, '2024')");
    const char* participants[] = {
        "(11, 'A100', 1, 1, 'Palm')",      // the ordinary participant
        "(12, 'B200', 1, 0, 'Palm')",      // inactive
        "(13, 'C300', 1, 1, 'PocketPC')",  // another device
        "(14, 'O''Neil', 1, 1, 'Palm')",   // an apostrophe in the code
        "(15, 'D400', 99, 1, 'Palm')",     // a protocol the database lacks
        "(16, 'E500', 2, 1, 'Palm')",      // a protocol without account
        "(40000, 'F600', 3, 1, 'Palm')",   // an id beyond 16 bits
    };
    // Participant 15 refers to protocol 99, which has no row, so these inserts depend on the table
    // accepting such a ProtocolId.
    for (const char* row : participants) {
      Execute(std::string("INSERT INTO tbl_Participant "
                          "(ParticipantId, ParticipantCode, ProtocolId, Active, DeviceType) "
                          "VALUES ") +
              row);
    }
  }

  void Execute(const std::string& sql) { connection().Execute(sql); }

  // The recordset is returned standing on the participant's row, so callers read fields straight
  // away. An id without a row would leave it at Eof, where Field raises an error.
  Recordset ParticipantRow(std::int64_t id) {
    Recordset row;
    row.Open(connection(),
             "SELECT LastSyncTime, LastSyncStatus, Dirty FROM tbl_Participant "
             "WHERE ParticipantId = ?",
             {id});
    return row;
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(ParticipantLookupsTest);

TEST_P(ParticipantLookupsTest, FindTheParticipantItsProtocolAndAccount) {
  struct Case {
    const char* code;
    std::int64_t userId;
    const char* protocolId;
    const char* accountName;
    const char* protocolName;
    std::size_t boxes;
  };
  // B200 and C300 tell two filters apart: an inactive participant gives nothing in any lookup,
  // while another device type takes away only the user id. D400 still gives its protocol id,
  // because that is read from the participant's own row.
  const Case cases[] = {
      {"A100", 11, " 1", "Acme Research", "Sleep Study", 0},
      {"B200", 0, "", "", "", 0},
      {"C300", 0, " 1", "Acme Research", "Sleep Study", 0},
      {"O'Neil", 14, " 1", "Acme Research", "Sleep Study", 0},
      {"D400", 15, " 99", "", "", 0},
      {"E500", 16, " 2", "", "Orphan", 1},
      {"F600", 40000, " 3", "Acme Research", "2024", 0},
      {"Z999", 0, "", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Boxes add up over the calls, so without this the one from E500 would also be counted for
    // F600.
    dialogs.Clear();
    EXPECT_EQ(studydb::GetUserId(connection(), c.code), c.userId);
    EXPECT_EQ(studydb::GetProtocolIdByUser(connection(), c.code), c.protocolId);
    EXPECT_EQ(studydb::LookupAccountName(connection(), c.code), c.accountName);
    EXPECT_EQ(studydb::LookupProtocolName(connection(), c.code), c.protocolName);
    // The count covers all four lookups together. A row that is not found opens no box; the one
    // for E500 comes from its Null AccountId.
    EXPECT_EQ(dialogs.boxes().size(), c.boxes);
  }
}

TEST_P(ParticipantLookupsTest, AnAccountIdThatIsNullIsReportedOnceAndGivesNoName) {
  // No exception reaches the caller: the error ends as an empty name, one dialog and a log entry
  // with the function and its statement.
  EXPECT_EQ(studydb::LookupAccountName(connection(), "E500"), "");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Error - GetSqlResult Invalid use of Null"});
  const std::string log = SqlLog();
  EXPECT_NE(log.find("Function: GetSqlResult"), std::string::npos);
  EXPECT_NE(log.find("SELECT AccountId FROM tbl_Protocol"), std::string::npos);
  EXPECT_EQ(log.find("tbl_Account "), std::string::npos) << "the account query is not run";
}

TEST_P(ParticipantLookupsTest, SyncStatusIsStampedInUtc) {
  // EST5 means five hours behind UTC without summer time, so 15:00 UTC is 10:00 local and the
  // matching bias is 300 minutes.
  const ScopedTimeZone fiveHoursBehind("EST5");
  struct Case {
    std::time_t now;
    double zoneBias;
    const char* stored;
  };
  const std::time_t tenLocal = UtcMoment(2024, 1, 15, 15, 0, 0);
  // The stored time is local time plus the bias in whole minutes. From 10:00, 301.5 rounds to 302
  // and gives 15:02, and -60.4 rounds to -60 and gives 09:00. A bias that disagrees with the zone
  // shows that the argument decides, not the zone's own offset.
  const Case cases[] = {
      {tenLocal, 300, "2024-01-15 15:00:00"},
      {tenLocal, 300.5, "2024-01-15 15:00:00"},  // halves go to the even minute
      {tenLocal, 301.5, "2024-01-15 15:02:00"},
      {tenLocal, -60.4, "2024-01-15 09:00:00"},
      {tenLocal + 13 * 3600, 300, "2024-01-16 04:00:00"},  // 23:00 local: the next day in UTC
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoneBias);
    clock.now = c.now;
    studydb::UpdateSyncStatus(connection(), 11, studydb::kStatusPerformedSync, c.zoneBias);
    Recordset row = ParticipantRow(11);
    EXPECT_EQ(row.Field("LastSyncTime"), Value(c.stored));
  }
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_P(ParticipantLookupsTest, TheLaterStatusStaysAndDirtyIsSet) {
  const ScopedTimeZone utc("UTC0");
  clock.now = UtcMoment(2024, 1, 15, 10, 0, 0);
  studydb::UpdateSyncStatus(connection(), 40000, studydb::kStatusPerformedSync, 0);
  // Ninety seconds after 10:00:00 the row must show 10:01:30, so the second call replaces the time
  // as well as the status.
  clock.now += 90;
  studydb::UpdateSyncStatus(connection(), 40000, studydb::kStatusNewProtocol, 0);

  Recordset row = ParticipantRow(40000);
  EXPECT_EQ(row.Field("LastSyncStatus"), Value("Downloaded New Protocol."));
  EXPECT_EQ(row.Field("LastSyncTime"), Value("2024-01-15 10:01:30"));
  EXPECT_EQ(row.Field("Dirty"), Value(true));
  EXPECT_EQ(ParticipantRow(11).Field("LastSyncStatus"), Value()) << "other rows are untouched";
}

}  // namespace
}  // namespace ardeno::testing
