// Where the upload writes: record groups kept or undone whole, commits, the
// ledger (also in a database made before it existed), write-ahead logging,
// and a second writer that is waited for instead of failing.
#include <chrono>
#include <optional>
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
  bool OnServer() const { return GetParam() == studydb::ServerKind::PostgreSql; }
  std::string Count(const std::string& table) {
    return studydb::GetSqlResult(connection(), "SELECT count(*) FROM " + table);
  }
  std::string Names() {
    std::string names;
    for (studydb::Statement rows(*connection().handle(),
                                 "SELECT UniqueName FROM tbl_DeviceSession ORDER BY SessionID", {});
         rows.Step();) {
      names += rows.ColumnValue(0).ToText() + " ";
    }
    return names;
  }
  std::string SessionOf(const std::string& name) {
    return studydb::GetSqlResult(connection(),
                                 "SELECT SessionID FROM tbl_DeviceSession WHERE UniqueName = ?",
                                 {name});
  }
  static studydb::DeviceSessionRow Session(const std::string& name) {
    studydb::DeviceSessionRow row;
    row.protocolId = 1;
    row.uniqueName = name;
    row.participantCode = "P1";
    return row;
  }
  static studydb::ResultRow Answer(const std::string& item) { return {0, {}, item, "value", {}}; }
  static studydb::LedgerKey Key(std::int64_t id, const char* code = "P1") {
    return {code, "Session-Tqvs", id, "4:abc"};
  }
  static studydb::LedgerEntry Entry(std::int64_t id) { return {Key(id), {}, {}}; }
  static studydb::LedgerEntry AnswerEntry(std::int64_t id) {
    return {{"P1", "Answer-Tqvs", id, "4:abc"}, {}, {}};
  }
  // This upload stores session "mine" (record 1); then another upload, on a
  // handle of its own, commits session 900 "theirs" with records 2 of both
  // databases in the ledger.
  void StoreMineThenTheirsFromAnotherUpload() {
    store_.emplace(connection());
    EXPECT_EQ(store_->FindInLedger(Key(1)), std::nullopt);
    store_->BeginUnit();
    store_->AddSession(Session("mine"), Entry(1));
    store_->KeepUnit();
    store_->Commit();

    const auto other = studydb::OpenDatabase({DatabaseAddress(), kPassword}, false);
    other->BeginTransaction();
    other->RunScript(
        "INSERT INTO tbl_DeviceSession (SessionID, UniqueName) VALUES (900, 'theirs');"
        "INSERT INTO tbl_UploadLedger (ParticipantCode, HandheldDatabase, RecordUniqueId, "
        "RecordDigest, SessionID) VALUES ('P1', 'Session-Tqvs', 2, '4:abc', 900), "
        "('P1', 'Answer-Tqvs', 2, '4:abc', 900)");
    other->RunScript("COMMIT");
  }

  std::optional<UploadStore> store_;
};
ARDENO_ON_BOTH_SERVER_KINDS(UploadStoreTest);

TEST_P(UploadStoreTest, UnitsAreKeptOrUndoneWholeAndOnlyCommittedRowsStay) {
  {
    UploadStore store(connection());
    EXPECT_EQ(store.FindInLedger(Key(1)), std::nullopt);
    store.BeginUnit();
    store.AddSession(Session("kept"), Entry(1));
    store.AddResult(Answer("kept answer"), AnswerEntry(1));
    store.KeepUnit();

    store.BeginUnit();
    store.AddSession(Session("undone"), Entry(2));
    store.AddResult(Answer("undone answer"), AnswerEntry(2));
    store.UndoUnit();
    const std::vector<studydb::UnitOutcome> outcomes = store.Commit();
    // Commit reports on kept units only; the undone one leaves no outcome behind.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].refused);
    EXPECT_FALSE(store.HasPending());

    // Kept but never committed: gone with the store.
    store.BeginUnit();
    store.AddSession(Session("uncommitted"), std::nullopt);
    store.KeepUnit();
  }
  EXPECT_EQ(Names(), "kept ");
  EXPECT_EQ(studydb::GetSqlResult(connection(), "SELECT Item FROM tbl_Result WHERE SessionID = ?",
                                  {std::stoll(SessionOf("kept"))}),
            "kept answer");
  EXPECT_EQ(Count("tbl_Result"), " 1");
  // One entry for the kept session and one for its answer. The undone unit took its two entries
  // with it.
  EXPECT_EQ(Count("tbl_UploadLedger"), " 2");

  // A later upload reads the ledger once, for the participant's code in any case.
  UploadStore later(connection());
  const std::int64_t kept = std::stoll(SessionOf("kept"));
  EXPECT_EQ(later.FindInLedger(Key(1, "p1")), kept);
  EXPECT_EQ(later.FindInLedger(Key(2)), std::nullopt);
  // The ledger gives an answer the id of the session it belongs to, so this lookup returns the
  // same number as the session's own.
  EXPECT_EQ(later.FindInLedger({"P1", "Answer-Tqvs", 1, "4:abc"}), kept);
  // The digest is part of the key: with the same record id but a different digest, the record
  // counts as not yet stored.
  EXPECT_EQ(later.FindInLedger({"P1", "Session-Tqvs", 1, "4:abd"}), std::nullopt);
}

// The file refuses the row at once, the server at the commit; either way the
// first unit is stored and the second is not.
TEST_P(UploadStoreTest, TheLedgerRefusesTheSameRecordTwice) {
  UploadStore store(connection());
  store.BeginUnit();
  store.AddSession(Session("first"), Entry(1));
  store.KeepUnit();
  store.BeginUnit();
  if (OnServer()) {
    store.AddSession(Session("second"), Entry(1));
    store.KeepUnit();
  } else {
    // The refusal comes as an exception in the middle of the unit, so the caller has to undo the
    // unit before it can commit the first one.
    EXPECT_THROW(store.AddSession(Session("second"), Entry(1)), Error);
    store.UndoUnit();
  }
  const std::vector<studydb::UnitOutcome> outcomes = store.Commit();
  // On the server the second unit was kept and gets an outcome marked refused. On the file it was
  // undone, so only the first is reported.
  ASSERT_EQ(outcomes.size(), OnServer() ? 2u : 1u);
  EXPECT_FALSE(outcomes[0].refused);
  if (OnServer()) {
    EXPECT_TRUE(outcomes[1].refused);
  }
  EXPECT_EQ(Names(), "first ");
  EXPECT_EQ(Count("tbl_UploadLedger"), " 1");
}

// Each kind's own way with what another upload stores meanwhile, and with a
// server that goes away.
class UploadStoreOnFileTest : public UploadStoreTest {};
ARDENO_ON_SERVER_KIND(UploadStoreOnFileTest, SqlCipher);
class UploadStoreOnServerTest : public UploadStoreTest {};
ARDENO_ON_SERVER_KIND(UploadStoreOnServerTest, PostgreSql);

// Another HotSync of the same records commits while this one works: what it
// stored is found and not stored again.
TEST_P(UploadStoreOnFileTest, RecordsAnotherUploadStoredMeanwhileAreFoundAtTheNextTransaction) {
  StoreMineThenTheirsFromAnotherUpload();
  EXPECT_EQ(store_->FindInLedger(Key(2)), 900);
  for (const studydb::UnitOutcome& outcome : store_->Commit()) {
    EXPECT_FALSE(outcome.refused);
  }
  EXPECT_EQ(Names(), "mine theirs ");
  EXPECT_EQ(Count("tbl_UploadLedger"), " 3");
}

TEST_P(UploadStoreOnServerTest, RecordsAnotherUploadStoredMeanwhileAreFoundAtTheCommit) {
  StoreMineThenTheirsFromAnotherUpload();
  EXPECT_EQ(store_->FindInLedger(Key(2)), std::nullopt) << "the ledger is read once";
  store_->BeginUnit();
  store_->AddSession(Session("again"), Entry(2));
  store_->AddResult(Answer("their answer"), AnswerEntry(2));
  store_->AddResult(Answer("a new answer"), AnswerEntry(3));
  store_->KeepUnit();
  const std::vector<studydb::UnitOutcome> outcomes = store_->Commit();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].refused);
  EXPECT_EQ(outcomes[0].foundStored.sessions, 1u);
  EXPECT_EQ(outcomes[0].foundStored.results, 1u);
  EXPECT_EQ(Names(), "mine theirs ");
  EXPECT_EQ(studydb::GetSqlResult(connection(), "SELECT SessionID FROM tbl_Result"), " 900")
      << "the new answer hangs on the session the other upload stored";
  EXPECT_EQ(Count("tbl_UploadLedger"), " 4");
}

// A server that goes away is told as that, not as a refused row.
TEST_P(UploadStoreOnServerTest, ALostConnectionIsToldAsSuch) {
  UploadStore store(connection());
  store.BeginUnit();
  store.AddSession(Session("never"), Entry(1));
  store.KeepUnit();
  const auto other = studydb::OpenDatabase({DatabaseAddress(), kPassword}, false);
  other->RunScript(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
      "WHERE datname = current_database() AND pid <> pg_backend_pid()");
  try {
    store.Commit();
    ADD_FAILURE() << "the commit went through a terminated connection";
  } catch (const studydb::ConnectionLost& lost) {
    EXPECT_TRUE(lost.description().starts_with("The connection to the study database was lost: "))
        << lost.description();
  }
  const auto rows = other->Run("SELECT count(*) FROM tbl_DeviceSession", {});
  ASSERT_TRUE(rows->Step());
  EXPECT_EQ(rows->ColumnValue(0), studydb::Value(0)) << "nothing of the unit stays";
}

TEST_P(UploadStoreTest, ADatabaseMadeBeforeTheLedgerGetsOne) {
  connection().Execute("DROP TABLE tbl_UploadLedger");
  UploadStore store(connection());
  EXPECT_EQ(Count("tbl_UploadLedger"), " 0");
  store.BeginUnit();
  store.AddSession(Session("stored"), Entry(1));
  store.KeepUnit();
  store.Commit();
  ASSERT_EQ(Count("tbl_UploadLedger"), " 1");

  UploadStore again(connection());  // an existing ledger is left be
  EXPECT_EQ(Count("tbl_UploadLedger"), " 1");
  EXPECT_EQ(again.FindInLedger(Key(1)), std::stoll(SessionOf("stored")));
}

class FileUploadStoreTest : public StudyDatabaseTest {};

TEST_F(FileUploadStoreTest, TheFileUsesWriteAheadLogging) {
  EXPECT_EQ(studydb::GetSqlResult(connection(), "PRAGMA journal_mode"), "wal");
}

// Taking back a unit on the file rolls back and writes the kept units again;
// when the file refuses a row the second time (the trigger counts what the
// connection wrote, which a rollback does not take back), every kept unit is
// refused, none of them is half stored, and the store takes new units after.
// Only the file writes row by row and so writes units again.
class RowByRowUploadStoreTest : public UploadStoreTest {};
INSTANTIATE_TEST_SUITE_P(, RowByRowUploadStoreTest,
                         ::testing::Values(studydb::ServerKind::SqlCipher), ServerKindName);

TEST_P(RowByRowUploadStoreTest, AKeptUnitThatCannotBeWrittenAgainRefusesEveryKeptUnit) {
  const std::string before = studydb::GetSqlResult(connection(), "SELECT total_changes()");
  connection().Execute(
      "CREATE TRIGGER refuse_rewrite BEFORE INSERT ON tbl_DeviceSession "
      "WHEN NEW.UniqueName = 'first' AND total_changes() > " + before +
      " BEGIN SELECT RAISE(ABORT, 'written twice'); END");
  UploadStore store(connection());
  for (const char* name : {"first", "second"}) {
    store.BeginUnit();
    store.AddSession(Session(name), std::nullopt);
    store.AddResult(Answer(std::string(name) + " answer"), AnswerEntry(name[0]));
    store.KeepUnit();
  }
  store.BeginUnit();
  store.AddSession(Session("undone"), std::nullopt);
  store.UndoUnit();
  const std::vector<studydb::UnitOutcome> outcomes = store.Commit();
  ASSERT_EQ(outcomes.size(), 2u);
  for (const studydb::UnitOutcome& outcome : outcomes) {
    EXPECT_TRUE(outcome.refused);
    EXPECT_EQ(outcome.refusal, "written twice");
  }
  EXPECT_EQ(Names(), "");
  EXPECT_EQ(Count("tbl_Result"), " 0");
  EXPECT_EQ(Count("tbl_UploadLedger"), " 0");

  store.BeginUnit();
  store.AddSession(Session("later"), std::nullopt);
  store.KeepUnit();
  const std::vector<studydb::UnitOutcome> later = store.Commit();
  ASSERT_EQ(later.size(), 1u);
  EXPECT_FALSE(later[0].refused) << later[0].refusal;
  EXPECT_EQ(Names(), "later ");
}

TEST_P(UploadStoreTest, AnotherWritersTransactionIsWaitedFor) {
  // Opened before the other handle starts its transaction, so that opening is not itself held up
  // by the pending write.
  connection();
  // A handle of its own, as another conduit's process would have.
  const auto other = studydb::OpenDatabase({DatabaseAddress(), kPassword}, false);
  other->BeginTransaction();
  other->RunScript("INSERT INTO tbl_DeviceSession (UniqueName) VALUES ('other')");
  // The commit must come from a second thread, because on the file this thread is blocked inside
  // the store until the other transaction ends. On the server the two inserts do not conflict and
  // need no wait.
  std::thread finisher([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other->RunScript("COMMIT");
  });
  UploadStore store(connection());
  EXPECT_NO_THROW({
    store.BeginUnit();
    store.AddSession(Session("mine"), std::nullopt);
    store.KeepUnit();
    store.Commit();
  });
  // Joined before counting so that the other commit is certain to be in, and because destroying a
  // thread that was not joined would end the program.
  finisher.join();
  EXPECT_EQ(Count("tbl_DeviceSession"), " 2");
}

TEST_P(UploadStoreTest, StatementsRunAgainWithOtherValues) {
  {
    studydb::Statement statement(*connection().handle(), "SELECT ? + 1", {1});
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.ColumnValue(0), studydb::Value(2));
    // Rebinding starts the same statement over: after 1 + 1 gave 2, the value 41 gives 42. The
    // number of values must match the placeholders, so two values for one are refused.
    statement.Rebind({41});
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.ColumnValue(0), studydb::Value(42));
    EXPECT_THROW(statement.Rebind({1, 2}), Error);
  }
}

}  // namespace
}  // namespace ardeno::testing
