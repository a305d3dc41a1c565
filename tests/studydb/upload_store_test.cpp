// Where the upload writes: record groups kept or undone whole, commits, the
// ledger (also in a database made before it existed), write-ahead logging,
// and a second writer that is waited for instead of failing.
#include <sqlcipher/sqlite3.h>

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

class UploadStoreTest : public StudyDatabaseTest {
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

TEST_F(UploadStoreTest, UnitsAreKeptOrUndoneWholeAndOnlyCommittedRowsStay) {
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
  EXPECT_EQ(studydb::GetSqlResult(connection(), "SELECT group_concat(UniqueName) FROM "
                                                "tbl_DeviceSession"),
            "kept");
  EXPECT_EQ(Count("tbl_Result"), " 0");
  EXPECT_EQ(Count("tbl_UploadLedger"), " 1");
}

TEST_F(UploadStoreTest, TheLedgerRefusesTheSameRecordTwice) {
  UploadStore store(connection());
  store.BeginUnit();
  store.AddToLedger(Key(1), 5, {});
  EXPECT_THROW(store.AddToLedger(Key(1), 6, {}), Error);
  store.UndoUnit();
}

TEST_F(UploadStoreTest, ADatabaseMadeBeforeTheLedgerGetsOne) {
  connection().Execute("DROP TABLE tbl_UploadLedger");
  UploadStore store(connection());
  EXPECT_EQ(Count("tbl_UploadLedger"), " 0");
  UploadStore again(connection());  // an existing ledger is left be
}

TEST_F(UploadStoreTest, TheFileUsesWriteAheadLogging) {
  EXPECT_EQ(studydb::GetSqlResult(connection(), "PRAGMA journal_mode"), "wal");
}

TEST_F(UploadStoreTest, AnotherWritersTransactionIsWaitedFor) {
  connection();
  // A handle of its own, as another conduit's process would have.
  const auto other = studydb::DatabaseHandle::Open({DatabasePath(), kPassword}, false);
  ASSERT_EQ(sqlite3_exec(other->get(), "BEGIN IMMEDIATE; INSERT INTO tbl_DeviceSession "
                                       "(UniqueName) VALUES ('other')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::thread finisher([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other->get(), "COMMIT", nullptr, nullptr, nullptr);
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

TEST(StatementRebind, RunsAgainWithOtherValues) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  {
    studydb::Statement statement(db, "SELECT ? + 1", {1});
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.ColumnValue(0), studydb::Value(2));
    statement.Rebind({41});
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.ColumnValue(0), studydb::Value(42));
    EXPECT_THROW(statement.Rebind({1, 2}), Error);
  }
  sqlite3_close(db);
}

}  // namespace
}  // namespace ardeno::testing
