// The file logs' byte formats and the path routines they share.
#include "logs/logs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/environment.h"
#include "platform/error.h"
#include "tests/support/recording_sync_suite.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/time_fixtures.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, clock and sync suite, and installs them as the environment,
// which is how the log functions find them without being passed any. Member order matters: the
// folder path is read from the temporary folder declared before it, and the environment comes last
// so that it is destroyed before the objects it points to.
class LogsTest : public ::testing::Test {
 protected:
  void SetUp() override { suite_.user = "P042"; }

  // Reads in binary so that the carriage returns the tests compare are kept. A file that cannot be
  // opened gives an empty string, so the comparison in the test fails.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testing::ScopedTimeZone utc_{"UTC"};
  testing::TempProgramFolder files_;
  const fs::path folder_ = files_.path();
  testing::RecordingSyncSuite suite_;
  // Time stands still, so records written one after another carry the same stamp and a test can
  // work out the expected text in full.
  testing::FixedClock clock_{1078513689};  // 2004-03-05 19:08:09 UTC
  platform::ScopedEnvironment environment_{{nullptr, &suite_, &clock_, &files_}};
};

TEST_F(LogsTest, ProgramFolderEndsInOneSlashAndCollapsesPairs) {
  // The root is the edge case: it already ends in a slash and must not become "//". The last row
  // needs both steps, since its pair is collapsed and a slash is added at the end.
  struct Case {
    const char* reported;
    const char* expected;
  } cases[] = {
      {"/opt/ardeno", "/opt/ardeno/"},
      {"/opt/ardeno/", "/opt/ardeno/"},
      {"/", "/"},
      {"/opt//ardeno", "/opt/ardeno/"},
  };
  for (const Case& c : cases) {
    files_.ReportFolderAs(c.reported);
    EXPECT_EQ(ProgramFolder(), c.expected) << c.reported;
  }
}

TEST_F(LogsTest, FileExistsTrimsAndAcceptsOnlyNormalFiles) {
  std::ofstream(folder_ / "study.cldf") << "x";
  std::ofstream(folder_ / ".hidden") << "x";
  fs::create_directories(folder_ / "Backup");
  std::string padded = "  " + (folder_ / "study.cldf").string() + "  ";
  EXPECT_TRUE(FileExists(padded));
  // FileExists trims the caller's own string, so after the call it holds the path without the
  // blanks.
  EXPECT_EQ(padded, (folder_ / "study.cldf").string());
  // Each path is copied into the loop variable because FileExists changes its argument and the
  // list's elements are constant. The hidden file and the folder do exist, so their rows show that
  // existing is not enough.
  for (std::string path : {std::string(""), std::string("   "), (folder_ / "Backup").string(),
                           (folder_ / "Backup").string() + "/", (folder_ / ".hidden").string(),
                           (folder_ / "missing").string()}) {
    EXPECT_FALSE(FileExists(path)) << path;
  }
}

TEST_F(LogsTest, HotSyncLogRecordsAreFramedByLineBreaks) {
  WriteHotSyncLog("Object required", "LocalDBSync", 0);
  WriteHotSyncLog("Overflow", "TransformSessionXmlToDB", -3);
  const std::string stamp = GeneralDateTimeText(clock_.now);
  // Each record brings its own leading line break and closing empty line, so two appended records
  // need no separator. A position of 0 has a blank where -3 has its minus sign, hence the two
  // blanks before the 0.
  EXPECT_EQ(Read(folder_ / "Hotsync.txt"),
            "\r\nHotsync:  Function: LocalDBSync at " + stamp +
                "\r\nObject required\r\n Position -  0\r\n\r\n"
                "\r\nHotsync:  Function: TransformSessionXmlToDB at " + stamp +
                "\r\nOverflow\r\n Position - -3\r\n\r\n");
}

TEST_F(LogsTest, SqlErrorLogHoldsStatementEmptyLineAndDescription) {
  WriteSqlErrorLog("UPDATE tbl_Participant SET Dirty = ?", "no such column: Dirty", "ExecuteSql");
  // Unlike the sync log there is no position line, and an empty line parts the statement from its
  // description. The statement is logged with its placeholder as it stands.
  EXPECT_EQ(Read(folder_ / "sql.txt"),
            "\r\nError:  Function: ExecuteSql at " + GeneralDateTimeText(clock_.now) +
                "\r\nUPDATE tbl_Participant SET Dirty = ?\r\n\r\nno such column: Dirty\r\n\r\n");
}

TEST_F(LogsTest, ALogThatCannotBeAppendedIsSaidOnStandardErrorAndFails) {
  const struct {
    const char* log;
    std::function<void()> write;
  } cases[] = {
      {"Hotsync.txt", [] { WriteHotSyncLog("Object required", "LocalDBSync", 0); }},
      {"sql.txt", [] { WriteSqlErrorLog("SELECT 1", "busy", "GetSqlResult"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    // A folder where the log should be: every append fails as a full disk would.
    fs::create_directory(folder_ / c.log);
    ::testing::internal::CaptureStderr();
    // The failure has to show twice: as an Error that names the log's path, and as a line on
    // standard error. Catching the Error here lets the test go on to fetch the captured output,
    // which also ends the capture before the next case begins one.
    try {
      c.write();
      // Reached only when the write returns normally, which would mean a lost record went
      // unnoticed.
      ADD_FAILURE() << "the write counted as done";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find((folder_ / c.log).string()), std::string::npos)
          << error.what();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot append to the log " + (folder_ / c.log).string()),
              std::string::npos)
        << said;
  }
}

TEST_F(LogsTest, AppLogsOfOneSecondGetDistinctSafeNames) {
  // The slashes in this user name would lead out of the program folder if they went into the file
  // name unchanged.
  suite_.user = "../P/042";
  const std::string first = WriteAppLog("ERROR ****** one");
  const std::string second = WriteAppLog("ERROR ****** two");
  // The clock is fixed, so the time alone cannot tell the two names apart.
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    EXPECT_EQ(fs::path(path).parent_path(), folder_);
    const std::string name = fs::path(path).filename().string();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Each slash has become a hyphen: "../P/042" gives "..-P-042".
    EXPECT_EQ(name.rfind("AppLog-..-P-042-", 0), 0u) << name;
    EXPECT_EQ(name.find_first_of(" :/"), std::string::npos) << name;
  }
  EXPECT_EQ(Read(first), "ERROR ****** one\r\n");
  EXPECT_EQ(Read(second), "ERROR ****** two\r\n");
}

TEST_F(LogsTest, SyncLogGetsASecondEntryWithLineFeedForThePalm) {
  WriteSyncLogEntry("Read 4 records from database: Session-Tqvs", false);
  WriteSyncLogEntry("No Sessions data to upload", true);
  // Two calls make three entries, because only the call with true adds a second one. The test
  // stops here on any other count, as the lines below index up to the third.
  ASSERT_EQ(suite_.entries.size(), 3u);
  EXPECT_EQ(suite_.entries[0].text, "Read 4 records from database: Session-Tqvs");
  EXPECT_EQ(suite_.entries[1].text, "No Sessions data to upload");
  EXPECT_FALSE(suite_.entries[1].flag);
  EXPECT_EQ(suite_.entries[2].text, "No Sessions data to upload\n");
  EXPECT_TRUE(suite_.entries[2].flag);
}

TEST(GeneralDateTime, MidnightLeavesTheTimeOut) {
  // Seconds since 1970 become calendar fields by the time zone in force, so it is fixed here; this
  // test does not use the fixture that would do it. The rows with a CalendarTime start from the
  // fields themselves.
  const testing::ScopedTimeZone utc("UTC");
  // 1078444800 is midnight UTC on 5 March 2004. The next value is 68889 seconds later, which is 19
  // hours, 8 minutes and 9 seconds.
  EXPECT_EQ(GeneralDateTimeText(1078444800), "03/05/04");
  EXPECT_EQ(GeneralDateTimeText(1078513689), "03/05/04 19:08:09");
  EXPECT_EQ(GeneralDateTimeText(CalendarTime{2004, 3, 5, 19, 8, 9}), "03/05/04 19:08:09");
  EXPECT_EQ(GeneralDateTimeText(CalendarTime{2004, 3, 5, 0, 0, 0}), "03/05/04");
}

}  // namespace
}  // namespace ardeno
