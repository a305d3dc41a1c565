// The study database file: made keyed with its schema, readable by the sqlcipher
// shell only with the key, never created by opening, never opened with a wrong
// password, and keyed once per run however many logical connections use it.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/error.h"
#include "studydb/connection.h"
#include "studydb/database_file.h"
#include "studydb/database_handle.h"
#include "studydb/recordset.h"
#include "studydb/sql_routines.h"
#include "tests/studydb/study_database_fixture.h"
#include "tests/support/process_runner.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;
using studydb::Connection;
using studydb::Recordset;

// Returns the first match in the order of PATH, or an empty string if there is none or PATH is
// unset. Empty entries are skipped, and a match only has to exist; it is not checked for being
// executable.
std::string ProgramOnPath(const std::string& name) {
  std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  std::string folder;
  while (std::getline(path, folder, ':')) {
    const fs::path candidate = fs::path(folder) / name;
    if (!folder.empty() && fs::exists(candidate)) return candidate.string();
  }
  return "";
}

// Both values go in without quotes, so this suits only texts without a semicolon, a leading quote
// or blanks at the ends. Others would need ConnectionStringValue.
std::string ConnectionStringFor(const std::string& file, const std::string& password) {
  return "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + file +
         ";  Jet OLEDB:Database Password=" + password;
}

class KeyedFileTest : public StudyDatabaseTest {};

// Runs the same query three times through the shell's standard input: with the key and its
// iteration count, with the key alone, and with no key.
TEST_F(KeyedFileTest, ShellOpensTheNewFileOnlyWithTheKey) {
  const std::string shell = ProgramOnPath("sqlcipher");
  ASSERT_FALSE(shell.empty()) << "the sqlcipher shell is part of the build dependencies";
  const std::string query = "SELECT count(*) FROM tbl_Participant;\n";

  // The PRAGMA lines the study database guide gives.
  ProcessOptions keyed;
  const std::string key = std::string("PRAGMA key = '") + kPassword + "';\n";
  // SQLCipher derives the key when the file is first read, so the iteration count has to stand
  // after the key and before the query to take effect.
  keyed.input = key + "PRAGMA kdf_iter = 256000;\n" + query;
  const ProcessResult opened = RunProcess({shell, DatabasePath()}, keyed);
  // A zero is the right answer for a new file: the table exists and has no rows, so the shell has
  // read the schema.
  EXPECT_EQ(opened.out, "0\n") << opened.err;

  // The earlier key derivation does not open a new file.
  ProcessOptions earlier;
  earlier.input = key + query;
  EXPECT_EQ(RunProcess({shell, DatabasePath()}, earlier).out, "");

  ProcessOptions unkeyed;
  unkeyed.input = query;
  const ProcessResult refused = RunProcess({shell, DatabasePath()}, unkeyed);
  EXPECT_EQ(refused.out, "");
  // Without a key the encrypted header does not look like an SQLite file, which is the reason the
  // shell gives.
  EXPECT_NE(refused.err.find("not a database"), std::string::npos) << refused.err;
}

// The row is stored before the second creation is tried, so finding it afterwards shows that the
// refusal left the contents alone as well as the file.
TEST_F(KeyedFileTest, CreationNeverOverwritesAFile) {
  connection().Execute("INSERT INTO tbl_Account (Name) VALUES ('kept')");
  try {
    studydb::CreateStudyDatabase(DatabasePath(), kPassword);
    FAIL() << "an existing file was accepted";
  } catch (const Error& error) {
    EXPECT_NE(error.description().find("already exists"), std::string::npos);
  }
  Connection again;
  again.Open(ConnectionString());
  Recordset rows;
  rows.Open(again, "SELECT Name FROM tbl_Account");
  EXPECT_EQ(rows.RecordCount(), 1u);
}

// The parent folder does not exist, so the file cannot be made. The call has to report that and
// leave nothing at the path.
TEST_F(KeyedFileTest, AFailedCreationLeavesNoFile) {
  const fs::path inMissingFolder = folder.path() / "missing" / "new.cldf";
  EXPECT_THROW(studydb::CreateStudyDatabase(inMissingFolder.string(), kPassword), Error);
  EXPECT_FALSE(fs::exists(inMissingFolder));
}

TEST_F(KeyedFileTest, AMissingFileFailsToOpenAndIsNotCreated) {
  const std::string missing = (folder.path() / "ARDENO.cldf").string();
  Connection connection;
  try {
    connection.Open(ConnectionStringFor(missing, kPassword));
    FAIL() << "a missing file opened";
  } catch (const Error& error) {
    // The error number is SQLite's own result code, so a caller can tell a missing file from a
    // wrong password, which gives SQLITE_NOTADB.
    EXPECT_EQ(error.number(), SQLITE_CANTOPEN);
    // The whole message is compared: it names the file and says where the password came from,
    // without showing it.
    EXPECT_EQ(error.description(), "Study database " + missing +
                                       " (password from the connection string): unable to open "
                                       "database file");
  }
  EXPECT_FALSE(connection.IsOpen());
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(KeyedFileTest, AWrongPasswordFailsWithoutShowingAnyPassword) {
  const std::string wrong = "Wr0ng!guess";
  Connection connection;
  try {
    connection.Open(ConnectionStringFor(DatabasePath(), wrong));
    FAIL() << "a wrong password opened the file";
  } catch (const Error& error) {
    EXPECT_EQ(error.number(), SQLITE_NOTADB);
    // Neither the password tried nor the right one may appear in the message, as it may be shown
    // or logged.
    EXPECT_EQ(error.description().find(wrong), std::string::npos);
    EXPECT_EQ(error.description().find(kPassword), std::string::npos);
    EXPECT_NE(error.description().find("not a database"), std::string::npos);
  }
  EXPECT_FALSE(connection.IsOpen());
  // The failure reaches the caller as an exception alone: no dialog is shown and nothing is added
  // to the SQL log.
  EXPECT_TRUE(dialogs.boxes().empty());
  EXPECT_EQ(SqlLog(), "");
}

TEST_F(KeyedFileTest, AConnectionStringWithoutDataSourceFailsWithoutRepeatingIt) {
  Connection connection;
  try {
    connection.Open(std::string("Provider=Microsoft.Jet.OLEDB.4.0; Jet OLEDB:Database Password=") +
                    kPassword);
    FAIL() << "a connection string without a file opened";
  } catch (const Error& error) {
    // The password was in the string that could not be used, so a message that quoted the string
    // would give it away.
    EXPECT_EQ(error.description().find(kPassword), std::string::npos);
  }
}

TEST_F(KeyedFileTest, TenLogicalConnectionsDeriveTheKeyOnce) {
  // The count covers the whole run, including other tests, so only the difference from here on
  // says anything.
  const std::size_t before = studydb::KeyDerivationCount();
  std::vector<std::unique_ptr<Connection>> connections;
  for (int i = 0; i < 10; ++i) {
    connections.push_back(std::make_unique<Connection>());
    connections.back()->Open(ConnectionString());
  }
  // Closing one connection while nine others are open must not drop the shared key: the connection
  // opened next still adds no derivation, and the total stays at 1.
  connections.front()->Close();
  Connection afterClose;
  afterClose.Open(ConnectionString());
  EXPECT_EQ(studydb::KeyDerivationCount() - before, 1u);

  // They are one database: a row stored through one is seen through another.
  connections[1]->Execute("INSERT INTO tbl_Account (Name) VALUES (?)", {"shared"});
  Recordset rows;
  rows.Open(*connections[9], "SELECT Name FROM tbl_Account");
  EXPECT_EQ(rows.RecordCount(), 1u);
}

TEST_F(KeyedFileTest, AnotherFileOrPasswordIsKeyedOnItsOwn) {
  const std::string other = (folder.path() / "ARDENO.cldf").string();
  studydb::CreateStudyDatabase(other, "another password");
  // Creating the second file and opening the fixture's own both come before the count is taken.
  // The difference then holds only the keying done by the Open below, which must not reuse the
  // first file's.
  connection();
  const std::size_t before = studydb::KeyDerivationCount();
  Connection second;
  second.Open(ConnectionStringFor(other, "another password"));
  EXPECT_EQ(studydb::KeyDerivationCount() - before, 1u);
}

// Path and password stay the same while the file behind them changes, so they are not enough to
// recognise an open database.
TEST_F(KeyedFileTest, AFileReplacedSinceItWasOpenedIsOpenedAfresh) {
  connection().Execute("INSERT INTO tbl_Account (Name) VALUES ('old file')");
  connection().Close();
  fs::remove(DatabasePath());
  studydb::CreateStudyDatabase(DatabasePath(), kPassword);

  Connection reopened;
  reopened.Open(ConnectionString());
  Recordset rows;
  rows.Open(reopened, "SELECT Name FROM tbl_Account");
  // A handle kept from before would still read the removed file, as an open file outlives its name
  // on Linux, and would find the old row. No rows means the new file was opened.
  EXPECT_EQ(rows.RecordCount(), 0u);
}

}  // namespace
}  // namespace ardeno::testing
