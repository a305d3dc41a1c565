// The stage for study database tests: a temporary program folder holding an
// empty study database (a SQLCipher file, or a scratch database on the test
// server), the settings pointed at it, message boxes recorded and the clock
// fixed.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/environment.h"
#include "studydb/connection.h"
#include "studydb/server_kind.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/scratch_server_database.h"
#include "tests/support/server_kinds.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/time_fixtures.h"

namespace ardeno::testing {

// The moment of a UTC calendar time.
std::time_t UtcMoment(int year, int month, int day, int hour, int minute, int second);

class StudyDatabaseTest : public ::testing::Test {
 protected:
  // The password the fixture's database is keyed with: unusual enough that
  // finding it in a text cannot be chance.
  static constexpr const char* kPassword = "Kx7#quartz;lamp";

  explicit StudyDatabaseTest(const std::string& subfolder = "",
                             studydb::ServerKind kind = studydb::ServerKind::SqlCipher);
  void SetUp() override;

  // The preferred database file of the program folder.
  std::string DatabasePath() const;
  // Where the database is: the file's path or the server's connection string.
  std::string DatabaseAddress() const;
  // The connection string the program builds for the folder.
  std::string ConnectionString();
  // A connection opened with that string, made on first use.
  studydb::Connection& connection();
  // The sql.txt of the program folder.
  std::string SqlLog() const { return folder.ReadFile("sql.txt"); }

  TempProgramFolder folder;
  RecordingDialogs dialogs;
  FixedClock clock;

 private:
  ScopedVariable password_;
  ScopedVariable debugFolder_;
  studydb::ServerKind kind_;
  std::optional<ScratchServerDatabase> server_;
  std::optional<ScopedVariable> databaseUrl_;
  platform::ScopedEnvironment environment_;
  std::unique_ptr<studydb::Connection> connection_;
};

// The same tests on both kinds of study database.
class EitherStudyDatabaseTest : public StudyDatabaseTest,
                                public ::testing::WithParamInterface<studydb::ServerKind> {
 protected:
  EitherStudyDatabaseTest() : StudyDatabaseTest("", GetParam()) {}
};

}  // namespace ardeno::testing
