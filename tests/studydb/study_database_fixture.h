// The stage for study database tests: a temporary program folder holding an
// empty study database, the settings pointed at it, message boxes recorded and
// the clock fixed.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/environment.h"
#include "studydb/connection.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/recording_dialogs.h"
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

  explicit StudyDatabaseTest(const std::string& subfolder = "");

  // The preferred database file of the program folder.
  std::string DatabasePath() const;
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
  platform::ScopedEnvironment environment_;
  std::unique_ptr<studydb::Connection> connection_;
};

}  // namespace ardeno::testing
