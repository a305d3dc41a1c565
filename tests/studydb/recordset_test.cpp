// Reading rows, binding typed values, adding rows and reading their new key,
// transactions, and the errors of the database services.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include "platform/error.h"
#include "studydb/recordset.h"
#include "tests/studydb/study_database_fixture.h"

namespace ardeno::testing {
namespace {

using studydb::DateTime;
using studydb::Parameters;
using studydb::Recordset;
using studydb::Value;

// Exercises Recordset and Connection on a real database: walking rows, binding typed values,
// adding rows, error numbers and transactions. RecordsetTest runs on both server kinds, while the
// engine's own error texts are checked on the SQLCipher file alone. A Recordset is opened first,
// then either read row by row until Eof or extended by AddNew, SetField and Update in that order.
// ErrorNumberOf runs an action and returns the number of the Error it throws; an action that
// throws nothing fails the test and gives 0.
std::int32_t ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.number();
  }
  ADD_FAILURE() << "no error";
  return 0;
}

class RecordsetTest : public EitherStudyDatabaseTest {
 protected:
  // Inserts the names in list order and leaves AccountId to the database, so a query ordered by
  // AccountId gives them back in the same order.
  void AddAccounts(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      connection().Execute("INSERT INTO tbl_Account (Name) VALUES (?)", {name});
    }
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(RecordsetTest);

// The file's engine reports its failures with its own numbers and words.
class SqlCipherRecordsetTest : public StudyDatabaseTest {};

TEST_P(RecordsetTest, CountsEveryRowAndWalksThemInOrder) {
  AddAccounts({"first", "second", "third"});
  Recordset rows;
  rows.Open(connection(), "SELECT AccountId, Name FROM tbl_Account ORDER BY AccountId");
  EXPECT_EQ(rows.RecordCount(), 3u);
  std::vector<std::string> names;
  for (; !rows.Eof(); rows.MoveNext()) names.push_back(rows.Field(1).AsText());
  EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
  // The loop ended at Eof, one place past the third row. No row is current there, so a further
  // move and a read of a field both raise 3021.
  EXPECT_EQ(ErrorNumberOf([&] { rows.MoveNext(); }), 3021);
  EXPECT_EQ(ErrorNumberOf([&] { rows.Field(0); }), 3021);
}

TEST_P(RecordsetTest, NoRowsGivesCountZeroAndEof) {
  Recordset rows;
  rows.Open(connection(), "SELECT * FROM tbl_Result WHERE ResultId = 0");
  EXPECT_EQ(rows.RecordCount(), 0u);
  EXPECT_TRUE(rows.Eof());
  // The columns are known even when no row matches: the key of tbl_Result and its six other
  // columns.
  EXPECT_EQ(rows.FieldCount(), 7u);
}

TEST_P(RecordsetTest, FieldsByPositionOrNameWithoutRegardToCase) {
  AddAccounts({"Acme"});
  Recordset rows;
  rows.Open(connection(), "SELECT AccountId, Name FROM tbl_Account");
  EXPECT_EQ(rows.Field("name"), rows.Field(1));
  EXPECT_EQ(rows.Field("ACCOUNTID"), Value(1));
  // A server keeps unquoted names in lower case; the file keeps them as written.
  EXPECT_TRUE(rows.FieldName(1) == "Name" || rows.FieldName(1) == "name") << rows.FieldName(1);
  // An unknown name and a position out of range raise the same number. Positions start at 0, so
  // with two columns 2 is the first that fails.
  EXPECT_EQ(ErrorNumberOf([&] { rows.Field("Missing"); }), 3265);
  EXPECT_EQ(ErrorNumberOf([&] { rows.Field(2); }), 3265);
}

TEST_P(RecordsetTest, NullIsNotEmptyText) {
  connection().Execute("INSERT INTO tbl_Account (Name) VALUES (NULL)");
  connection().Execute("INSERT INTO tbl_Account (Name) VALUES ('')");
  Recordset rows;
  rows.Open(connection(), "SELECT Name FROM tbl_Account ORDER BY AccountId");
  EXPECT_TRUE(rows.Field(0).IsNull());
  // ToText raises error 94 for Null and does not turn it into an empty string, so code that may
  // meet Null has to ask IsNull first.
  EXPECT_EQ(ErrorNumberOf([&] { rows.Field(0).ToText(); }), 94);
  rows.MoveNext();
  EXPECT_FALSE(rows.Field(0).IsNull());
  EXPECT_EQ(rows.Field(0).ToText(), "");
}

TEST_P(RecordsetTest, TypedParametersAreStoredAsTheDatabaseKeepsThem) {
  struct Case {
    const char* column;
    Value bound;
    Value stored;
  };
  // A DateTime counts days, with the time of day as the fraction: 0.625 of a day is 15:00. It
  // reads back as text in whole seconds, so 59.6 seconds round up to 60 and carry into the minute
  // as 00:01:00. The id 5000000000 does not fit in 32 bits, and the code with a quote and a
  // semicolon must come back unchanged, because a bound value is never parsed as SQL.
  const Case cases[] = {
      {"ParticipantCode", Value("O'Brien; DROP TABLE tbl_Participant"),
       Value("O'Brien; DROP TABLE tbl_Participant")},
      {"ProtocolId", Value(std::int64_t{5000000000}), Value(std::int64_t{5000000000})},
      {"ProtocolId", Value(2.5), Value(2.5)},
      {"LastSyncTime", Value(DateTime{45306.625}), Value("2024-01-15 15:00:00")},
      {"LastSyncTime", Value(DateTime{45306.0 + 59.6 / 86400}), Value("2024-01-15 00:01:00")},
      {"Active", Value(true), Value(true)},
      {"Dirty", Value(false), Value(false)},
      {"LastSyncStatus", Value(), Value()},
  };
  const bool file = GetParam() == studydb::ServerKind::SqlCipher;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + (c.bound.IsNull() ? "Null" : c.bound.ToText()));
    // Only the file keeps a fraction in a whole-number column, as the Access file did.
    if (!file && c.bound.kind() == Value::Kind::Real) continue;
    // The table is emptied for each case so that the SELECT without a WHERE clause finds only the
    // row inserted next.
    connection().Execute("DELETE FROM tbl_Participant");
    // A placeholder can stand for a value but not for a column name, so the name is joined into
    // the statement.
    connection().Execute(std::string("INSERT INTO tbl_Participant (") + c.column + ") VALUES (?)",
                         {c.bound});
    Recordset rows;
    rows.Open(connection(), std::string("SELECT ") + c.column + " FROM tbl_Participant");
    EXPECT_EQ(rows.Field(0), c.stored);
    // Comparing Values shows only what Recordset makes of the column. typeof asks the file what it
    // really holds, which must be a number and not text.
    if (file && c.bound.kind() == Value::Kind::Boolean) {
      rows.Open(connection(), std::string("SELECT typeof(") + c.column + ") FROM tbl_Participant");
      EXPECT_EQ(rows.Field(0).AsText(), "integer");
    }
    // The server takes no placeholder after IS.
    if (!file && c.bound.IsNull()) continue;

    // In SQL, = is never true for Null, so a Null has to be looked for with IS.
    rows.Open(connection(), std::string("SELECT count(*) FROM tbl_Participant WHERE ") + c.column +
                                (c.bound.IsNull() ? " IS ?" : " = ?"),
              {c.bound});
    EXPECT_EQ(rows.Field(0), Value(1)) << "the bound value finds the row it stored";
  }
}

TEST_P(RecordsetTest, AddedRowIsStoredAndItsNewKeyReadableAtOnce) {
  Recordset sessions;
  // No key is 0, so this opens with no rows but with all the table's columns, which is enough for
  // AddNew.
  sessions.Open(connection(), "SELECT * FROM tbl_DeviceSession WHERE SessionID = 0");
  std::vector<std::int64_t> keys;
  for (const char* name : {"20040305190809", "20040305190810"}) {
    sessions.AddNew();
    sessions.SetField("ProtocolId", 7);
    sessions.SetField("uniquename", name);
    // The fraction 0.797326388888 of a day is 68889 seconds, which is 19:08:09.
    sessions.SetField("BeginTime", DateTime{38051.797326388888});
    sessions.Update();
    // After Update the recordset stands on the new row as the database stored it, so the assigned
    // key, the time as text and the column defaults can be read without another query.
    keys.push_back(sessions.Field("SessionID").AsInteger());
    EXPECT_EQ(sessions.Field("UniqueName"), Value(name));
    EXPECT_EQ(sessions.Field("BeginTime"), Value("2004-03-05 19:08:09"));
    EXPECT_EQ(sessions.Field("Dirty"), Value(false)) << "defaults are filled in";
  }
  // Added rows join the open recordset although its WHERE clause matches neither of them.
  EXPECT_EQ(sessions.RecordCount(), 2u);
  EXPECT_GT(keys[0], 0);
  EXPECT_EQ(keys[1], keys[0] + 1);

  // A second recordset reads the key from the table itself, which shows that the row was stored
  // and not just held in memory.
  Recordset stored;
  stored.Open(connection(), "SELECT SessionID FROM tbl_DeviceSession WHERE UniqueName = ?",
              {"20040305190810"});
  EXPECT_EQ(stored.Field(0), Value(keys[1]));
}

TEST_P(RecordsetTest, RowsAreAddedOnlyToASingleTable) {
  // A new row needs one table to go into. The join draws on two, and count(*) has no table column
  // behind it, so AddNew refuses both with 3251.
  Recordset joined;
  joined.Open(connection(),
              "SELECT p.Name, a.Name FROM tbl_Protocol p JOIN tbl_Account a ON p.AccountId = "
              "a.AccountId");
  EXPECT_EQ(ErrorNumberOf([&] { joined.AddNew(); }), 3251);

  Recordset expression;
  expression.Open(connection(), "SELECT count(*) FROM tbl_Account");
  EXPECT_EQ(ErrorNumberOf([&] { expression.AddNew(); }), 3251);

  // SetField and Update need an AddNew before them, even on a recordset that can take rows, and
  // raise 3219 without it. Once a row is begun, a wrong column name is refused by SetField itself
  // and does not wait for Update.
  Recordset accounts;
  accounts.Open(connection(), "SELECT * FROM tbl_Account WHERE AccountId = 0");
  EXPECT_EQ(ErrorNumberOf([&] { accounts.SetField("Name", "x"); }), 3219);
  EXPECT_EQ(ErrorNumberOf([&] { accounts.Update(); }), 3219);
  accounts.AddNew();
  EXPECT_EQ(ErrorNumberOf([&] { accounts.SetField("Nmae", "x"); }), 3265);
}

TEST_F(SqlCipherRecordsetTest, EngineFailuresCarryTheEngineNumberAndDescription) {
  struct Case {
    const char* sql;
    Parameters params;
    std::int32_t number;
    const char* description;
  };
  // SQLite treats a placeholder without a value as Null and compiles only the first statement of a
  // text. Both would pass unnoticed, so a wrong number of values and text after the statement have
  // to be reported as errors.
  const Case cases[] = {
      {"SELEC 1", {}, SQLITE_ERROR, "near \"SELEC\": syntax error"},
      {"SELECT * FROM tbl_Nothing", {}, SQLITE_ERROR, "no such table: tbl_Nothing"},
      {"SELECT ?", {}, SQLITE_RANGE, "The statement has 1 placeholders but 0 values were given"},
      {"SELECT 1", {1}, SQLITE_RANGE, "The statement has 0 placeholders but 1 values were given"},
      {"SELECT 1; DELETE FROM tbl_Account", {}, SQLITE_ERROR,
       "Characters found after end of SQL statement."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Recordset rows;
    try {
      rows.Open(connection(), c.sql, c.params);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.number(), c.number);
      EXPECT_EQ(error.description(), c.description);
    }
  }
  // A connection that was never opened gives 3709, a number outside the engine's own codes.
  Recordset closed;
  studydb::Connection notOpen;
  EXPECT_EQ(ErrorNumberOf([&] { closed.Open(notOpen, "SELECT 1"); }), 3709);
}

TEST_P(RecordsetTest, TrailingSemicolonsAndCommentsAreNoSecondStatement) {
  Recordset rows;
  // The newline ends the comment, which leaves the last semicolon standing alone as an empty
  // statement.
  rows.Open(connection(), "SELECT 1; -- the one statement\n;");
  EXPECT_EQ(rows.Field(0), Value(1));
}

TEST_P(RecordsetTest, TransactionsCommitRollBackAndEndWithTheConnection) {
  // Counts through the fixture's connection and not the writer's, so it sees only what the writer
  // has committed.
  auto count = [this] {
    Recordset rows;
    rows.Open(connection(), "SELECT count(*) FROM tbl_Account");
    return rows.Field(0).AsInteger();
  };
  studydb::Connection writer;
  writer.Open(ConnectionString());

  writer.BeginTrans();
  writer.Execute("INSERT INTO tbl_Account (Name) VALUES ('rolled back')");
  writer.RollbackTrans();
  EXPECT_EQ(count(), 0);

  writer.BeginTrans();
  writer.Execute("INSERT INTO tbl_Account (Name) VALUES ('committed')");
  writer.CommitTrans();
  EXPECT_EQ(count(), 1);

  writer.BeginTrans();
  writer.Execute("INSERT INTO tbl_Account (Name) VALUES ('left open')");
  // Closing with a transaction open discards its insert, so the count stays at the one committed
  // row.
  writer.Close();
  EXPECT_EQ(count(), 1);
  EXPECT_NO_THROW(connection().BeginTrans()) << "no transaction is left behind";
  // Ends the trial transaction, so that the fixture's connection is not left inside one.
  connection().RollbackTrans();
}

}  // namespace
}  // namespace ardeno::testing
