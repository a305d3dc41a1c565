// Where the upload writes: record groups kept or undone whole, commits, the
// ledger (also in a database made before it existed), write-ahead logging,
// and a second writer that is waited for instead of failing.
#include <chrono>
#include <thread>

#include "platform/error.h"
#include "studydb/database_handle.h"
#include "studydb/sql_routines.h"
#include "studydb/statement.h"
#include "studydb/upload_store.h"
#include "tests/studydb/study_database_fixture.h"

namespace ardeno::testing {
namespace {

using studydb::UploadStore;

class UploadStoreTest : public EitherStudyDatabaseTest {
 protected:
  std::string Count(const std::string& table) {
    return studydb::GetSqlResult(connection(), "SELECT count(*) FROM " + table);
  }
  static studydb::DeviceSessionRow Session(const std::string& name) {
    studydb::DeviceSessionRow row;
    row.protocolId = 1;
    row.uniqueName = name;
    row.participantCode = "P1";
    return row;
  }
  static studydb::LedgerKey Key(std::int64_t id) { return {"P1", "Session-Tqvs", id, "4:abc"}; }
};
ARDENO_ON_BOTH_SERVER_KINDS(UploadStoreTest);

TEST_P(UploadStoreTest, UnitsAreKeptOrUndoneWholeAndOnlyCommittedRowsStay) {
  {
    UploadStore store(connection());
    store.BeginUnit();
    const std::int64_t kept = store.AddDeviceSession(Session("kept"));
    store.AddToLedger(Key(1), kept, {});
    store.KeepUnit();

    store.BeginUnit();
    const std::int64_t undone = store.AddDeviceSession(Session("undone"));
    store.AddResult({undone, {}, "item", "value", {}});
    store.AddToLedger(Key(2), undone, {});
    store.UndoUnit();
    store.Commit();
    EXPECT_FALSE(store.HasPending());

    EXPECT_EQ(store.FindInLedger(Key(1)), kept);
    EXPECT_EQ(store.FindInLedger(Key(2)), std::nullopt);
    EXPECT_EQ(store.FindInLedger({"p1", "Session-Tqvs", 1, "4:abc"}), kept);  // codes ignore case
    EXPECT_EQ(store.FindInLedger({"P1", "Session-Tqvs", 1, "4:abd"}), std::nullopt);

    // Kept but never committed: gone with the store.
    store.BeginUnit();
    store.AddDeviceSession(Session("uncommitted"));
    store.KeepUnit();
  }
  EXPECT_EQ(Count("tbl_DeviceSession"), " 1");
  EXPECT_EQ(studydb::GetSqlResult(connection(), "SELECT UniqueName FROM tbl_DeviceSession"), "kept");
  EXPECT_EQ(Count("tbl_Result"), " 0");
  EXPECT_EQ(Count("tbl_UploadLedger"), " 1");
}

TEST_P(UploadStoreTest, TheLedgerRefusesTheSameRecordTwice) {
  UploadStore store(connection());
  store.BeginUnit();
  store.AddToLedger(Key(1), 5, {});
  EXPECT_THROW(store.AddToLedger(Key(1), 6, {}), Error);
  store.UndoUnit();
}

TEST_P(UploadStoreTest, ADatabaseMadeBeforeTheLedgerGetsOne) {
  connection().Execute("DROP TABLE tbl_UploadLedger");
  UploadStore store(connection());
  EXPECT_EQ(Count("tbl_UploadLedger"), " 0");
  UploadStore again(connection());  // an existing ledger is left be
}

class FileUploadStoreTest : public StudyDatabaseTest {};

TEST_F(FileUploadStoreTest, TheFileUsesWriteAheadLogging) {
  EXPECT_EQ(studydb::GetSqlResult(connection(), "PRAGMA journal_mode"), "wal");
}

TEST_P(UploadStoreTest, AnotherWritersTransactionIsWaitedFor) {
  connection();
  // A handle of its own, as another conduit's process would have.
  const auto other = studydb::OpenDatabase({DatabaseAddress(), kPassword}, false);
  other->BeginTransaction();
  other->RunScript("INSERT INTO tbl_DeviceSession (UniqueName) VALUES ('other')");
  std::thread finisher([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other->RunScript("COMMIT");
  });
  UploadStore store(connection());
  EXPECT_NO_THROW({
    store.BeginUnit();
    store.AddDeviceSession(Session("mine"));
    store.KeepUnit();
    store.Commit();
  });
  finisher.join();
  EXPECT_EQ(Count("tbl_DeviceSession"), " 2");
}

TEST_P(UploadStoreTest, StatementsRunAgainWithOtherValues) {
  {
    studydb::Statement statement(*connection().handle(), "SELECT ? + 1", {1});
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.ColumnValue(0), studydb::Value(2));
    statement.Rebind({41});
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.ColumnValue(0), studydb::Value(42));
    EXPECT_THROW(statement.Rebind({1, 2}), Error);
  }
}

}  // namespace
}  // namespace ardeno::testing
