// The HotSync history table: a start row completed by its end, each in its own
// transaction; a database made before the history gets one without losing a
// row; the same rows on both kinds of study database.
#include "platform/desktop_date_time.h"
#include "platform/error.h"
#include "studydb/database_handle.h"
#include "studydb/recordset.h"
#include "studydb/sync_history.h"
#include "tests/studydb/study_database_fixture.h"

namespace ardeno::testing {
namespace {

using studydb::DateTime;

// Writes HotSync history rows through RecordSyncStart and RecordSyncEnd and reads the whole table
// back as text. The start returns the id that the end needs to complete the same row, so the tests
// carry that id from one call to the other. They also drop or reshape the table first, to see it
// created when absent and to see failing writes. After writes the connection is asked whether a
// transaction is still open.
class SyncHistoryTest : public EitherStudyDatabaseTest {
 protected:
  std::vector<std::vector<std::string>> History() {
    studydb::Recordset rows;
    rows.Open(connection(),
              "SELECT ParticipantCode, StartTime, EndTime, Outcome, Detail, RecordsStored, "
              "RecordsAlreadyStored, RecordsLeft, ProtocolLoaded, HostName, ConduitVersion "
              "FROM tbl_SyncHistory ORDER BY HistoryId");
    std::vector<std::vector<std::string>> table;
    for (; !rows.Eof(); rows.MoveNext()) {
      auto& row = table.emplace_back();
      for (std::size_t i = 0; i < rows.FieldCount(); ++i) {
        // NULL is spelled out so that a column never filled can be told from one holding empty
        // text.
        row.push_back(rows.Field(i).IsNull() ? "NULL" : rows.Field(i).ToText());
      }
    }
    return table;
  }
  static DateTime At(int day, int hour) {
    // All times lie in March 2024, so At(5, 7) reads back as "2024-03-05 07:00:00".
    return DateTime{FromCalendar({2024, 3, day, hour, 0, 0})};
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(SyncHistoryTest);

TEST_P(SyncHistoryTest, AStartedRowIsCompletedByItsEnd) {
  const std::int64_t first =
      studydb::RecordSyncStart(connection(), {"P1", At(5, 7), "desk-1", "0.1.0"});
  // Both rows are started before either is ended, so the end has to find its row by id and not by
  // taking the latest or the only one.
  const std::int64_t second =
      studydb::RecordSyncStart(connection(), {"P2", At(5, 8), "desk-2", "0.1.0"});
  EXPECT_NE(first, second);
  studydb::SyncEnd failed;
  failed.endTime = At(5, 9);
  failed.outcome = studydb::kOutcomeFailed;
  failed.detail = "the upload failed";
  failed.recordsStored = 3;
  failed.recordsAlreadyStored = 2;
  failed.recordsLeft = 4;
  // protocolLoaded was not set, yet the ended row shows "False" where the row without an end shows
  // "NULL": the end writes that column too.
  studydb::RecordSyncEnd(connection(), second, failed);

  // The first never ended: it keeps its start and nothing else.
  EXPECT_EQ(History(), (std::vector<std::vector<std::string>>{
                           {"P1", "2024-03-05 07:00:00", "NULL", "NULL", "NULL", "NULL", "NULL",
                            "NULL", "NULL", "desk-1", "0.1.0"},
                           {"P2", "2024-03-05 08:00:00", "2024-03-05 09:00:00", "failed",
                            "the upload failed", "3", "2", "4", "False", "desk-2", "0.1.0"}}));
  EXPECT_FALSE(connection().handle()->InTransaction());
}

TEST_P(SyncHistoryTest, AnOlderDatabaseGetsTheTableAndKeepsItsRows) {
  // Dropping the table stands for a database made before the history existed. The participant row
  // is there to show that adding the table leaves other data alone.
  connection().Execute("DROP TABLE tbl_SyncHistory");
  connection().Execute("INSERT INTO tbl_Participant (ParticipantCode) VALUES ('kept')");
  const std::int64_t id = studydb::RecordSyncStart(connection(), {"P1", At(6, 7), "h", "v"});
  studydb::SyncEnd done;
  done.endTime = At(6, 7);
  done.outcome = studydb::kOutcomeSucceeded;
  done.protocolLoaded = true;
  studydb::RecordSyncEnd(connection(), id, done);
  ASSERT_EQ(History().size(), 1u);
  // The positions follow the column list in History(): 3 is Outcome and 8 is ProtocolLoaded.
  EXPECT_EQ(History()[0][3], "succeeded");
  EXPECT_EQ(History()[0][8], "True");
  // A second start leaves the existing history be.
  studydb::RecordSyncStart(connection(), {"P1", At(6, 8), "h", "v"});
  EXPECT_EQ(History().size(), 2u);
  studydb::Recordset kept;
  kept.Open(connection(), "SELECT ParticipantCode FROM tbl_Participant");
  EXPECT_EQ(kept.Field(0).ToText(), "kept");
}

TEST_P(SyncHistoryTest, AFailedWriteThrowsAndLeavesNoTransactionOpen) {
  // A history in a shape neither write can fill.
  connection().Execute("DROP TABLE tbl_SyncHistory");
  // The table exists, so it is not created afresh, but it lacks the columns that both writes name.
  // Each write therefore fails in the database itself, which is where a transaction could be left
  // open.
  connection().Execute("CREATE TABLE tbl_SyncHistory (Other TEXT)");
  EXPECT_THROW(studydb::RecordSyncStart(connection(), {"P1", At(6, 7), "h", "v"}), Error);
  EXPECT_FALSE(connection().handle()->InTransaction());
  studydb::SyncEnd end;
  end.outcome = studydb::kOutcomeSucceeded;
  EXPECT_THROW(studydb::RecordSyncEnd(connection(), 1, end), Error);
  EXPECT_FALSE(connection().handle()->InTransaction());
}

}  // namespace
}  // namespace ardeno::testing
