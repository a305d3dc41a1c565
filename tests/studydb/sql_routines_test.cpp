// GetConnectionString, GetSqlResult and ExecuteSql: results, the boxes they
// show, the SQL error log they write, and debug mode.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/error.h"
#include "studydb/database_file.h"
#include "studydb/recordset.h"
#include "studydb/sql_routines.h"
#include "logs/logs.h"
#include "tests/studydb/study_database_fixture.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;
using studydb::ExecuteSql;
using studydb::GetConnectionString;
using studydb::GetSqlResult;
using studydb::Parameters;
using studydb::Value;

// Checks the SQL helper routines from the outside: each call's return value is compared together
// with the message boxes recorded and the text of sql.txt, since some failures and some plain
// results both return "". The first suite runs every test on both kinds of database over the
// fixture's connection. The two later suites stay on the file database, because they examine how
// the connection string follows the program folder, the environment variables and the settings
// file.
class SqlRoutinesTest : public EitherStudyDatabaseTest {
 protected:
  // The database's own description of a failure, which differs by kind.
  std::string Described(const char* file, const char* server) const {
    return GetParam() == studydb::ServerKind::SqlCipher ? file : server;
  }

  // One SQL error log record as it is framed in sql.txt.
  std::string SqlLogRecord(const std::string& routine, const std::string& sql,
                           const std::string& description) {
    // The time comes from the fixture's fixed clock, so a record can be compared character for
    // character. Each record brings its own leading and trailing line ends, so two failures in a
    // row are simply two records joined.
    return "\r\nError:  Function: " + routine + " at " + GeneralDateTimeText(clock.now) + "\r\n" +
           sql + "\r\n\r\n" + description + "\r\n\r\n";
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(SqlRoutinesTest);

TEST_P(SqlRoutinesTest, FirstValueComesBackAsText) {
  struct Case {
    const char* sql;
    Parameters values;
    const char* expected;
  };
  // A number that is not negative comes back with a leading space where the minus sign would
  // stand: 7 gives " 7" and -12 gives "-12". Text that reads as a number is treated as one, so
  // '0012' gives " 12" and '-7.50' loses its last zero. Only the first column of the first row
  // counts, and a query without rows gives "".
  const Case cases[] = {
      {"SELECT 7", {}, " 7"},
      {"SELECT 0", {}, " 0"},
      {"SELECT -12", {}, "-12"},
      {"SELECT 2.5", {}, " 2.5"},
      {"SELECT 40000000000", {}, " 40000000000"},
      {"SELECT 'Sleep Study'", {}, "Sleep Study"},
      {"SELECT '0012'", {}, " 12"},
      {"SELECT '-7.50'", {}, "-7.5"},
      {"SELECT ''", {}, ""},
      {"SELECT ?", {"O'Brien"}, "O'Brien"},
      {"SELECT ? || ?", {"a", "b"}, "ab"},
      {"SELECT 1, 'second column' UNION ALL SELECT 2, 'x'", {}, " 1"},
      {"SELECT Name FROM tbl_Account", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(GetSqlResult(connection(), c.sql, c.values), c.expected);
  }
  // Finding no row is an ordinary result, so even the last case leaves no box and no log record. A
  // NULL in a row that was found is handled differently, as a failure.
  EXPECT_TRUE(dialogs.boxes().empty());
  EXPECT_EQ(SqlLog(), "");
}

TEST_P(SqlRoutinesTest, EmptyQueryTouchesNothing) {
  // Using an unopened connection would fail with a box, so the silence below shows that an empty
  // query returns before the connection is touched.
  studydb::Connection neverOpened;
  EXPECT_EQ(GetSqlResult(neverOpened, ""), "");
  EXPECT_TRUE(dialogs.boxes().empty());
  EXPECT_EQ(SqlLog(), "");
}

TEST_P(SqlRoutinesTest, NullTakesTheFailurePath) {
  connection().Execute("INSERT INTO tbl_Protocol (Name, AccountId) VALUES ('P', NULL)");
  const std::string sql = "SELECT AccountId FROM tbl_Protocol WHERE Name = ?";
  EXPECT_EQ(GetSqlResult(connection(), sql, {"P"}), "");
  // The returned "" is the same as for a query without rows; only the box and the log record tell
  // a caller's NULL apart from that.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Error - GetSqlResult Invalid use of Null"});
  EXPECT_EQ(dialogs.boxes()[0].buttons, platform::Buttons::Ok);
  EXPECT_EQ(SqlLog(), SqlLogRecord("GetSqlResult", sql, "Invalid use of Null"));
}

TEST_P(SqlRoutinesTest, FailedQueryIsShownAndLoggedWithItsPlaceholders) {
  const std::string sql = "SELECT Nme FROM tbl_Account WHERE Name = ?";
  // The server folds unquoted names to lower case before it reports them, so Nme in the statement
  // is nme in its message, while the file database repeats the spelling used.
  const std::string description = Described("no such column: Nme", "column \"nme\" does not exist");
  EXPECT_EQ(GetSqlResult(connection(), sql, {"secret value"}), "");
  // Whole texts are compared, which also proves that the bound value "secret value" reaches
  // neither the box nor the log; the statement keeps its question mark.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Error - GetSqlResult " + description});
  EXPECT_EQ(SqlLog(), SqlLogRecord("GetSqlResult", sql, description));

  // The second failure must be appended after the first, not written over it.
  EXPECT_EQ(GetSqlResult(connection(), sql, {"again"}), "");
  EXPECT_EQ(SqlLog(), SqlLogRecord("GetSqlResult", sql, description) +
                          SqlLogRecord("GetSqlResult", sql, description));
}

TEST_P(SqlRoutinesTest, QueryOnAClosedConnectionFailsAsAQuery) {
  studydb::Connection closed;
  EXPECT_EQ(GetSqlResult(closed, "SELECT 1"), "");
  ASSERT_EQ(dialogs.boxes().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the rest of the description free.
  EXPECT_EQ(dialogs.Texts()[0].rfind("Error - GetSqlResult The connection cannot be used", 0), 0u);
}

TEST_P(SqlRoutinesTest, FirstValueTellsNoRowFromAFailure) {
  using Found = studydb::FirstValue::Found;
  struct Case {
    const char* sql;
    Found found;
    const char* text;
  };
  const Case cases[] = {
      {"SELECT ''", Found::Value, ""},
      {"SELECT 7", Found::Value, " 7"},
      {"SELECT Name FROM tbl_Account", Found::NoRow, ""},
      {"", Found::NoRow, ""},
      {"SELECT Nme FROM tbl_Account", Found::Failed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const studydb::FirstValue first = studydb::QueryFirstValue(connection(), c.sql);
    EXPECT_EQ(first.found, c.found);
    EXPECT_EQ(first.text, c.text);
  }
  EXPECT_EQ(dialogs.boxes().size(), 1u);
}

TEST_P(SqlRoutinesTest, ExecuteRunsOneStatementWithItsValues) {
  // The third argument chooses whether the statement runs in a transaction of its own; the insert
  // goes without and the update with one. The apostrophes need no doubling because the values are
  // bound, not pasted into the text.
  EXPECT_TRUE(ExecuteSql(connection(), "INSERT INTO tbl_Account (Name) VALUES (?)", false,
                         {"O'Hara"}));
  EXPECT_TRUE(ExecuteSql(connection(), "UPDATE tbl_Account SET Name = ? WHERE Name = ?", true,
                         {"O'Hara & Sons", "O'Hara"}));
  EXPECT_EQ(GetSqlResult(connection(), "SELECT Name FROM tbl_Account"), "O'Hara & Sons");
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_P(SqlRoutinesTest, BlankStatementIsDoneWithoutTheConnection) {
  studydb::Connection neverOpened;
  // Blanks alone count as an empty statement, and nothing to do is reported as success.
  EXPECT_TRUE(ExecuteSql(neverOpened, "   "));
  EXPECT_TRUE(ExecuteSql(neverOpened, ""));
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_P(SqlRoutinesTest, FailedStatementIsShownWithItsTextLoggedAndFalse) {
  for (const bool useTransaction : {false, true}) {
    SCOPED_TRACE(useTransaction);
    // Boxes and log are emptied for each pass, since the exact comparisons below expect the traces
    // of one failure only.
    dialogs.Clear();
    fs::remove(folder.path() / "sql.txt");
    const std::string sql = "UPDATE tbl_Acount SET Name = ? WHERE AccountId = ?";
    const std::string description =
        Described("no such table: tbl_Acount", "relation \"tbl_acount\" does not exist");
    EXPECT_FALSE(ExecuteSql(connection(), sql, useTransaction, {"x", 1}));
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"Error in ExecuteSql " + description + " " + sql});
    EXPECT_EQ(SqlLog(), SqlLogRecord("ExecuteSql", sql, description));
    // Beginning a transaction is the probe for one left behind by the failed statement. The
    // rollback ends it again, so that the next pass starts without one.
    EXPECT_NO_THROW({
      connection().BeginTrans();
      connection().RollbackTrans();
    }) << "no transaction is left open";
  }
}

class FileConnectionStringTest : public StudyDatabaseTest {};

TEST_F(FileConnectionStringTest, ConnectionStringNamesTheProgramFolderDatabase) {
  const std::string folderText = folder.path().string();
  {
    // Replaces the fixture's password inside this block only; at the closing brace the fixture's
    // value is back, which the next check relies on. This password holds no ";" and is therefore
    // written without quotes.
    ScopedVariable plain("ARDENO_DATABASE_PASSWORD", "velocity?otter");
    EXPECT_EQ(ConnectionString(), "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + folderText +
                                      "/ARDENO.2.0.0.5.cldf;  Jet OLEDB:Database "
                                      "Password=velocity?otter");
  }
  EXPECT_TRUE(ConnectionString().ends_with(std::string("Password=\"") + kPassword + "\""))
      << "a password holding \";\" is quoted so that it reads back whole";

  // A folder reported with a trailing slash must not lead to a doubled one in the path.
  folder.ReportFolderAs(folderText + "/");
  EXPECT_NE(ConnectionString().find("Data Source=" + folderText + "/ARDENO.2.0.0.5.cldf;"),
            std::string::npos);

  fs::remove(DatabasePath());
  EXPECT_NE(ConnectionString().find("Data Source=" + folderText + "/ARDENO.cldf;"),
            std::string::npos)
      << "the fallback is taken without looking for it";
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(FileConnectionStringTest, PasswordComesFromTheSettings) {
  // The fixture sets this variable, so it has to be removed before the other sources can show:
  // first the built-in default, then the entry in ArdenoSync.conf. The file counts at once because
  // the settings are read anew for the second string.
  ScopedVariable unset("ARDENO_DATABASE_PASSWORD", std::nullopt);
  EXPECT_TRUE(ConnectionString().ends_with("Jet OLEDB:Database Password=velocity?otter"));
  folder.WriteFile("ArdenoSync.conf", "database_password = from the file\n");
  EXPECT_TRUE(ConnectionString().ends_with("Jet OLEDB:Database Password=from the file"));
}

class DebugModeTest : public StudyDatabaseTest {
 protected:
  // The capitalised "Projects" in the program folder's path is what turns debug mode on in this
  // suite.
  DebugModeTest() : StudyDatabaseTest("Projects/ArdenoSync") {}
};

TEST_F(DebugModeTest, ProjectsFolderTakesTheDebugFolderAndSaysSoOnce) {
  const fs::path debugFolder = folder.root() / "debug";
  fs::create_directories(debugFolder);
  ScopedVariable setting("ARDENO_DEBUG_FOLDER", debugFolder.string());
  studydb::CreateStudyDatabase((debugFolder / "ARDENO.cldf").string(), kPassword);

  bool debugMode = false;
  std::string connectionString;
  // The flag is passed by reference and kept between the calls: the first call sets it and shows
  // the box, and the other two find it set and stay silent.
  for (int call = 0; call < 3; ++call) connectionString = GetConnectionString(debugMode);
  EXPECT_TRUE(debugMode);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Debug mode ON"});
  EXPECT_NE(connectionString.find("Data Source=" + debugFolder.string() + "/ARDENO.cldf;"),
            std::string::npos);
  // Opening the database proves more than the text search does: the quoted password must also be
  // read back correctly from the string.
  studydb::Connection debugDatabase;
  EXPECT_NO_THROW(debugDatabase.Open(connectionString));
}

TEST_F(DebugModeTest, DebugModeAlreadySetShowsNothing) {
  bool debugMode = true;
  // The fixture leaves ARDENO_DEBUG_FOLDER unset, so the default debug folder appears here.
  EXPECT_NE(GetConnectionString(debugMode).find("Data Source=/opt/ardeno/"), std::string::npos);
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(DebugModeTest, TheWordMustBeSpelledWithACapitalP) {
  folder.ReportFolderAs((folder.root() / "projects" / "ArdenoSync").string());
  bool debugMode = false;
  EXPECT_NE(GetConnectionString(debugMode).find("/projects/ArdenoSync/ARDENO"), std::string::npos);
  EXPECT_FALSE(debugMode);
  EXPECT_TRUE(dialogs.boxes().empty());
}

}  // namespace
}  // namespace ardeno::testing
