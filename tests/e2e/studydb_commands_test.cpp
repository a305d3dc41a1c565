// ardeno studydb init, rekey, load and sql on real keyed files: the lock-out
// refused, a new password that opens the file, a script loaded whole or not at
// all, rows changed and Null told apart, errors that name the file and where
// the password came from but never the password.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "platform/error.h"
#include "studydb/sqlcipher/sqlcipher_handle.h"
#include "tests/support/immutable_file.h"
#include "tests/support/process_runner.h"
#include "tests/support/program_folder.h"
#include "tests/support/server_kinds.h"
#include "tests/support/study_fixture.h"
#include "tests/support/temp_program_folder.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built ardeno's studydb commands as child processes on keyed files and checks the exit
// status, the messages and what the database then holds. The usual path is WriteSettings, then
// studydb init, then the command under test, then Sql() to read the result. Sql() passes no
// password, so the command finds it in the settings beside the database; after a rekey the
// settings must be rewritten before Sql() can open the file. StudyDbLoadTest repeats the load
// through a StudyFixture, which can also stand on a server.
constexpr const char* kFilePassword = "Quartz&meadow!7";
constexpr const char* kNewPassword = "Ember:lattice#93";

class StudyDbCommandsTest : public ::testing::Test {
 protected:
  StudyDbCommandsTest() {
    options_.environment = ProgramEnvironment();
  }

  fs::path Database() const { return folder_.path() / "ARDENO.cldf"; }
  void WriteSettings(const std::string& password, fs::perms permissions) {
    folder_.WriteFile("ArdenoSync.conf", "database_password = " + password + "\n", permissions);
  }
  void WriteScript(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the script is complete before
    // ardeno reads it. Binary mode keeps the line breaks as written, which the line numbers in
    // errors depend on.
    std::ofstream(folder_.path() / name, std::ios::binary) << text;
  }
  ProcessResult Ardeno(std::vector<std::string> arguments, const std::string& input = "") {
    arguments.insert(arguments.begin(), BuiltProgram("ardeno"));
    // Set on each call, so the new password given to one rekey is not still waiting as input for
    // the next command.
    options_.input = input;
    return RunProcess(arguments, options_);
  }
  ProcessResult Sql(const std::string& statement) {
    return Ardeno({"studydb", "sql", Database().string(), statement});
  }

  TempProgramFolder folder_;
  ProcessOptions options_;
};

TEST_F(StudyDbCommandsTest, InitRefusesAPasswordTheConduitWouldNotUse) {
  const fs::perms private_file = fs::perms::owner_read | fs::perms::owner_write;
  const fs::perms shared_file = private_file | fs::perms::group_read | fs::perms::others_read;
  const struct {
    const char* name;
    fs::perms settings;
    bool passwordFile;
    const char* says;
  } cases[] = {
      {"settings others can read", shared_file, false,
       "but it can be read by group or others, so the setting is ignored"},
      {"settings others can change", private_file | fs::perms::others_write, false,
       "but it can be changed by group or others, so the setting is ignored"},
      {"password file unlike the settings", private_file, true, "is not the database_password"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(kFilePassword, c.settings);
    std::vector<std::string> arguments = {"studydb", "init", Database().string()};
    if (c.passwordFile) {
      WriteScript("other.pw", "Different#pass1\n");
      arguments.insert(arguments.end(), {"--password-file", (folder_.path() / "other.pw").string()});
    }
    const ProcessResult run = Ardeno(arguments);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(kFilePassword), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Database()));
  }

  WriteSettings(kFilePassword, private_file);
  const ProcessResult made = Ardeno({"studydb", "init", Database().string()});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  EXPECT_EQ(made.out, "created " + Database().string() + ", keyed with database_password in " +
                          (folder_.path() / "ArdenoSync.conf").string() + "\n");
  EXPECT_EQ(Sql("SELECT count(*) FROM tbl_Account").out, "count(*)\n0\n");
}

TEST_F(StudyDbCommandsTest, RekeyThenOnlyTheNewPasswordOpensTheFile) {
  WriteSettings(kFilePassword, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Ardeno({"studydb", "init", Database().string()}).exitStatus, 0);
  ASSERT_EQ(Sql("INSERT INTO tbl_Account (Name) VALUES ('kept')").exitStatus, 0);

  // The new password goes in as a line on standard input, not as an argument, where a process list
  // would show it.
  const ProcessResult rekeyed =
      Ardeno({"studydb", "rekey", Database().string()}, std::string(kNewPassword) + "\n");
  ASSERT_EQ(rekeyed.exitStatus, 0) << rekeyed.err;
  EXPECT_NE(rekeyed.out.find("database_password = THE NEW PASSWORD"), std::string::npos);
  EXPECT_EQ(rekeyed.out.find(kNewPassword), std::string::npos);

  // The settings still hold the old password here, so this run proves that it no longer opens the
  // file; it must come before the settings are rewritten.
  const ProcessResult old = Sql("SELECT Name FROM tbl_Account");
  EXPECT_EQ(old.exitStatus, 1);
  // With a wrong key the decrypted header makes no sense, so the library cannot tell a wrong
  // password from a file that is no database and gives one message for both.
  EXPECT_NE(old.err.find("file is encrypted or is not a database"), std::string::npos);

  WriteSettings(kNewPassword, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Sql("SELECT Name FROM tbl_Account").out, "Name\nkept\n");
  // An empty new password changes nothing.
  EXPECT_EQ(Ardeno({"studydb", "rekey", Database().string()}, "\n").exitStatus, 1);
  // The row is still readable with the password in the settings, so the refused rekey left both
  // key and data alone.
  EXPECT_EQ(Sql("SELECT Name FROM tbl_Account").out, "Name\nkept\n");
}

TEST_F(StudyDbCommandsTest, InitWithoutAnyPasswordMakesARandomOneInAPrivateSettingsFile) {
  const ProcessResult made = Ardeno({"studydb", "init", Database().string()});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const fs::path settings = folder_.path() / "ArdenoSync.conf";
  EXPECT_NE(made.out.find("new and random"), std::string::npos) << made.out;
  // Both files must be readable by their owner alone, as the settings hold the key to the
  // database.
  EXPECT_EQ(fs::status(settings).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(Database()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  const std::string text = folder_.ReadFile("ArdenoSync.conf");
  const auto line = text.find("database_password = ");
  ASSERT_NE(line, std::string::npos) << text;
  // "database_password = " is 20 characters long, so the value starts at line + 20. With the label
  // at 0 and the line break at 40, the length is 40 - 0 - 20 = 20, the size expected below.
  const std::string password = text.substr(line + 20, text.find('\n', line) - line - 20);
  EXPECT_EQ(password.size(), 20u);
  EXPECT_NE(password, "velocity?otter");
  // The output says that a password was made but must not show it; the settings file is where to
  // find it.
  EXPECT_EQ(made.out.find(password), std::string::npos);
  EXPECT_EQ(Sql("SELECT count(*) FROM tbl_Account").out, "count(*)\n0\n");
  // The built-in default does not open it.
  options_.environment["ARDENO_DATABASE_PASSWORD"] = "velocity?otter";
  // The settings still hold the right password, so this failure also shows that the environment
  // variable takes precedence over them.
  EXPECT_EQ(Sql("SELECT count(*) FROM tbl_Account").exitStatus, 1);
}

TEST_F(StudyDbCommandsTest, RekeyRefusesShortPasswordsAndEveryErrorNamesFileAndSource) {
  WriteSettings(kFilePassword, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Ardeno({"studydb", "init", Database().string()}).exitStatus, 0);
  const std::string source =
      "(password from database_password in " + (folder_.path() / "ArdenoSync.conf").string() + ")";
  struct Case {
    const char* name;
    std::string settingsPassword;
    std::string newPassword;
    const char* says;
  };
  const Case cases[] = {
      {"three characters", kFilePassword, "abc", "at least 12"},
      {"eleven characters", kFilePassword, "abcdefghijk", "at least 12"},
      {"wrong old password", "Not-the-key-at-all", kNewPassword, "file is encrypted"},
      // Passwords the settings file cannot give back, and a byte count.
      {"blanks in front", kFilePassword, "   Ember:lattice#93", "begins or ends with a blank"},
      {"blanks behind", kFilePassword, "Ember:lattice#93  ", "begins or ends with a blank"},
      {"twelve blanks", kFilePassword, "            ", "only blanks"},
      {"twelve tabs", kFilePassword, "\t\t\t\t\t\t\t\t\t\t\t\t", "only blanks"},
      {"a control character", kFilePassword, "Ember\x01lattice#93", "control character"},
      {"seven characters in fourteen bytes", kFilePassword,
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "has 7 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.settingsPassword, fs::perms::owner_read | fs::perms::owner_write);
    const ProcessResult run = Ardeno({"studydb", "rekey", Database().string()}, c.newPassword + "\n");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(Database().string() + " " + source.substr(0, 40)), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(c.settingsPassword), std::string::npos) << run.err;
  }
  WriteSettings(kFilePassword, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Sql("SELECT count(*) FROM tbl_Account").out, "count(*)\n0\n");
}

// Rekey writes a keyed copy beside the file and puts it in the file's place.
// A copy that cannot be made (its name, longer than the file's, is too long
// for the file system) or cannot replace the file (made immutable, which stops
// root too) is said, and the file stays as it was under its old password, with
// no copy left beside it.
TEST_F(StudyDbCommandsTest, RekeyThatCannotMakeOrPlaceItsCopyLeavesTheFileAsItWas) {
  WriteSettings(kFilePassword, fs::perms::owner_read | fs::perms::owner_write);
  const struct {
    const char* name;
    fs::path database;
    bool immutable;
    std::string says;
  } cases[] = {
      {"name too long for the copy", folder_.path() / (std::string(242, 's') + ".cldf"), false,
       "Cannot make " + (folder_.path() / ("." + std::string(242, 's') + ".cldf.rekey-")).string()},
      {"immutable file", Database(), true, "Cannot replace " + Database().string() + ": "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Ardeno({"studydb", "init", c.database.string()}).exitStatus, 0);
    ASSERT_EQ(Ardeno({"studydb", "sql", c.database.string(),
                      "INSERT INTO tbl_Account (Name) VALUES ('kept')"})
                  .exitStatus,
              0);
    if (c.immutable && !ImmutableFile::Possible(folder_.path())) {
      std::cerr << "case \"" << c.name << "\" not run: files cannot be made immutable here\n";
      continue;
    }
    std::optional<ImmutableFile> fixed;
    if (c.immutable) fixed.emplace(c.database);
    const ProcessResult run =
        Ardeno({"studydb", "rekey", c.database.string()}, std::string(kNewPassword) + "\n");
    fixed.reset();
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(kNewPassword), std::string::npos) << run.err;
    EXPECT_EQ(Ardeno({"studydb", "sql", c.database.string(), "SELECT Name FROM tbl_Account"}).out,
              "Name\nkept\n");
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".rekey-"), std::string::npos)
          << entry.path();
    }
  }
}

// A file keyed before the stronger key derivation still opens, and rekey moves it.
TEST_F(StudyDbCommandsTest, AFileWithTheEarlierKeySettingsOpensAndRekeyMovesIt) {
  WriteSettings(kFilePassword, fs::perms::owner_read | fs::perms::owner_write);
  {
    const auto earlier = studydb::SqlCipherHandle::Open(
        studydb::ConnectionTarget{Database().string(), kFilePassword}, true,
        studydb::KeySettings::Earlier);
    earlier->RunScript("CREATE TABLE kept (x TEXT); INSERT INTO kept VALUES ('old rows');");
  }
  EXPECT_EQ(Sql("SELECT x FROM kept").out, "x\nold rows\n");
  EXPECT_THROW(studydb::SqlCipherHandle::Open({Database().string(), kFilePassword}, false,
                                              studydb::KeySettings::Current),
               Error);
  const std::string warned = "[warn] the study file is keyed with the earlier key settings";
  const ProcessResult checked = Ardeno({"check", folder_.path().string()});
  EXPECT_NE(checked.out.find(warned), std::string::npos) << checked.out;
  EXPECT_NE(checked.out.find("fix: ardeno studydb rekey " + Database().string()),
            std::string::npos)
      << checked.out;

  const ProcessResult rekeyed =
      Ardeno({"studydb", "rekey", Database().string()}, std::string(kNewPassword) + "\n");
  ASSERT_EQ(rekeyed.exitStatus, 0) << rekeyed.err;
  EXPECT_NO_THROW(studydb::SqlCipherHandle::Open({Database().string(), kNewPassword}, false,
                                                 studydb::KeySettings::Current));
  EXPECT_THROW(studydb::SqlCipherHandle::Open({Database().string(), kNewPassword}, false,
                                              studydb::KeySettings::Earlier),
               Error);
  WriteSettings(kNewPassword, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Sql("SELECT x FROM kept").out, "x\nold rows\n");
  EXPECT_EQ(Ardeno({"check", folder_.path().string()}).out.find(warned), std::string::npos);
}

TEST_F(StudyDbCommandsTest, LoadRunsAScriptWholeOrNotAtAll) {
  WriteSettings(kFilePassword, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Ardeno({"studydb", "init", Database().string()}).exitStatus, 0);
  // The semicolon inside 'b; c' and the comment at the top must not count as statement ends. Three
  // statements remain, and the rows are 1 + 1 for the inserts and 2 for the update, 4 in all.
  WriteScript("good.sql",
              "-- two accounts\nINSERT INTO tbl_Account (Name) VALUES ('a');\n"
              "INSERT INTO tbl_Account (Name) VALUES ('b; c');\nUPDATE tbl_Account SET Name = "
              "upper(Name);\n");
  const ProcessResult good =
      Ardeno({"studydb", "load", Database().string(), (folder_.path() / "good.sql").string()});
  EXPECT_EQ(good.exitStatus, 0) << good.err;
  EXPECT_NE(good.out.find(": 3 statements, 4 rows changed\n"), std::string::npos) << good.out;

  const struct {
    const char* script;
    const char* says;
  } failing[] = {
      {"INSERT INTO tbl_Account (Name) VALUES ('x');\n\nINSERT INTO nowhere VALUES (1);\n",
       "line 3: no such table: nowhere; nothing was changed"},
      {"INSERT INTO tbl_Account (Name) VALUES ('x');\nCOMMIT;\n",
       "line 2: leave BEGIN, COMMIT and ROLLBACK out"},
  };
  for (const auto& c : failing) {
    SCOPED_TRACE(c.script);
    WriteScript("bad.sql", c.script);
    const ProcessResult bad =
        Ardeno({"studydb", "load", Database().string(), (folder_.path() / "bad.sql").string()});
    EXPECT_EQ(bad.exitStatus, 1);
    EXPECT_NE(bad.err.find(c.says), std::string::npos) << bad.err;
    // A and B; C are the rows of the good script after its upper(); the failed scripts must add
    // nothing to them.
    EXPECT_EQ(Sql("SELECT Name FROM tbl_Account ORDER BY AccountId").out, "Name\nA\nB; C\n");
  }
}

// The same load on a keyed file and on a server: statements and rows counted
// alike, a failing statement named by its line, nothing kept of a failed script.
class StudyDbLoadTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  StudyDbLoadTest() : study(AvailableKind(GetParam())) {
    options.environment = ProgramEnvironment();
  }
  void SetUp() override { ARDENO_SKIP_WITHOUT_SERVER(GetParam()); }
  ProcessResult Load(const std::string& script) {
    study.folder().WriteFile("script.sql", script);
    return RunProcess({BuiltProgram("ardeno"), "studydb", "load", study.DatabaseAddress(),
                       (study.folder().path() / "script.sql").string()},
                      options);
  }

  StudyFixture study;
  ProcessOptions options;
};
ARDENO_ON_BOTH_SERVER_KINDS(StudyDbLoadTest);

// The four statements change 2 + 0 + 1 + 0 rows: the insert adds two, the update finds one 'a',
// and CREATE TABLE and SELECT count for none. The semicolon in the comment does not split the
// update.
TEST_P(StudyDbLoadTest, CountsStatementsAndRowsAndNamesTheFailingLine) {
  const ProcessResult good = Load(
      "INSERT INTO tbl_Account (Name) VALUES ('a'), ('b; c');\n"
      "CREATE TABLE extra (x INTEGER);\n/* a; comment */ UPDATE tbl_Account SET Name = 'z' "
      "WHERE Name = 'a';\nSELECT count(*) FROM tbl_Account;\n");
  EXPECT_EQ(good.exitStatus, 0) << good.err;
  EXPECT_NE(good.out.find(": 4 statements, 3 rows changed\n"), std::string::npos) << good.out;

  const ProcessResult bad =
      Load("INSERT INTO tbl_Account (Name) VALUES ('x');\n\nINSERT INTO nowhere VALUES (1);\n");
  EXPECT_EQ(bad.exitStatus, 1);
  // The two kinds of database word a missing table differently, so only the line number and the
  // ending are compared.
  EXPECT_NE(bad.err.find("script.sql line 3: "), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("; nothing was changed"), std::string::npos) << bad.err;
  EXPECT_EQ(study.Rows("SELECT Name FROM tbl_Account ORDER BY AccountId"),
            (std::vector<std::vector<std::string>>{{"z"}, {"b; c"}}));
}

TEST_F(StudyDbCommandsTest, SqlSaysRowsChangedAndShowsNullApartFromEmptyText) {
  WriteSettings(kFilePassword, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Ardeno({"studydb", "init", Database().string()}).exitStatus, 0);
  // The three rows are a Null, an empty text and a text made of a backslash and an N, which is
  // also how a Null is printed.
  EXPECT_EQ(Sql("INSERT INTO tbl_Account (Name) VALUES (NULL), (''), ('\\N')").out,
            "3 rows changed\n");
  EXPECT_EQ(Sql("DELETE FROM tbl_Account WHERE AccountId = 99").out, "0 rows changed\n");
  // Null prints as \N, the empty text as an empty line, and the text \N with its backslash
  // doubled, as \\N. Without the doubling the first and the third row would look the same.
  EXPECT_EQ(Sql("SELECT Name FROM tbl_Account ORDER BY AccountId").out,
            "Name\n\\N\n\n\\\\N\n");
}

TEST_F(StudyDbCommandsTest, OpenErrorsNameTheFileAndThePasswordsOriginOnly) {
  WriteSettings(kFilePassword, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Ardeno({"studydb", "init", Database().string()}).exitStatus, 0);
  const std::string settings = (folder_.path() / "ArdenoSync.conf").string();
  // The first case has the right settings but a wrong variable, and the error must name the
  // variable as the source. The second has no variable, so the settings are named, and the missing
  // file must be reported and not created by a query.
  const struct {
    const char* name;
    std::optional<std::string> variable;
    std::string file;
    std::string says;
  } cases[] = {
      {"wrong password from the environment", "Wrong#one", Database().string(),
       "Study database " + Database().string() +
           " (password from ARDENO_DATABASE_PASSWORD): file is encrypted or is not a database"},
      {"missing file", std::nullopt, (folder_.path() / "missing.cldf").string(),
       "Study database " + (folder_.path() / "missing.cldf").string() +
           " (password from database_password in " + settings + "): unable to open database file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in each case, so the nullopt of the second one removes the wrong password that the
    // first one set.
    options_.environment["ARDENO_DATABASE_PASSWORD"] = c.variable;
    const ProcessResult run = Ardeno({"studydb", "sql", c.file, "SELECT 1"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(kFilePassword), std::string::npos);
    EXPECT_EQ(run.err.find("Wrong#one"), std::string::npos);
  }
}

TEST_F(StudyDbCommandsTest, InitRefusesAPasswordShorterThanTwelveCharacters) {
  WriteSettings("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
                fs::perms::owner_read | fs::perms::owner_write);
  const ProcessResult run = Ardeno({"studydb", "init", Database().string()});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("the password of database_password in " +
                         (folder_.path() / "ArdenoSync.conf").string() + " has 7 characters"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(Database()));
}

// The settings reader refuses what the file could not give back, and the
// commands say so naming where it was set, rather than falling back to the
// built-in default.
TEST_F(StudyDbCommandsTest, APaddedOrBlankPasswordSettingIsRefusedNamingItsSource) {
  WriteSettings(kFilePassword, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Ardeno({"studydb", "init", Database().string()}).exitStatus, 0);
  for (const char* value : {" Quartz&meadow!7", "Quartz&meadow!7\t", "            "}) {
    SCOPED_TRACE(value);
    options_.environment["ARDENO_DATABASE_PASSWORD"] = value;
    for (const char* command : {"sql", "rekey"}) {
      std::vector<std::string> arguments = {"studydb", command, Database().string()};
      if (std::string(command) == "sql") arguments.push_back("SELECT 1");
      const ProcessResult run = Ardeno(arguments, std::string(kNewPassword) + "\n");
      EXPECT_EQ(run.exitStatus, 1) << command;
      EXPECT_NE(run.err.find("The password of ARDENO_DATABASE_PASSWORD "), std::string::npos)
          << run.err;
      EXPECT_EQ(run.err.find("built-in default"), std::string::npos) << run.err;
    }
  }
  options_.environment["ARDENO_DATABASE_PASSWORD"] = std::nullopt;
  EXPECT_EQ(Sql("SELECT count(*) FROM tbl_Account").out, "count(*)\n0\n");
}

// A password written into a server address on the command line is visible to
// every user of the machine (ps): each studydb command refuses it, with the
// fix, before connecting anywhere.
TEST_F(StudyDbCommandsTest, APasswordInsideAServerAddressOnTheCommandLineIsRefused) {
  WriteScript("study.sql", "SELECT 1;\n");
  const std::string script = (folder_.path() / "study.sql").string();
  const char* addresses[] = {
      "postgresql://ardeno:Hidden!pw9@localhost/study",
      "postgresql://ardeno@localhost/study?password=Hidden!pw9",
      "host=localhost dbname=study password=Hidden!pw9",
      "host=localhost dbname=study password = 'Hidden!pw9'",
  };
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    const std::vector<std::vector<std::string>> commands = {
        {"studydb", "init", address},
        {"studydb", "sql", address, "SELECT 1"},
        {"studydb", "load", address, script},
        {"studydb", "rekey", address},
    };
    for (const auto& command : commands) {
      SCOPED_TRACE(command[1]);
      const ProcessResult run = Ardeno(command);
      EXPECT_EQ(run.exitStatus, 2) << run.err;
      EXPECT_NE(run.err.find("the server address holds a password"), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("PGPASSWORD or ~/.pgpass"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("Hidden!pw9"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("built-in default"), std::string::npos) << run.err;
    }
  }
}

}  // namespace
}  // namespace ardeno::testing
