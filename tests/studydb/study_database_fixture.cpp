// The stage for study database tests.
#include "tests/studydb/study_database_fixture.h"

#include <time.h>

#include <cstdlib>

#include "studydb/database_file.h"
#include "studydb/sql_routines.h"

namespace ardeno::testing {

// Builds the surroundings a study database test runs in. The constructor swaps in the recorded
// dialogs, the fixed clock, the temporary folder and the password variable; SetUp then creates an
// empty database of the chosen kind. A connection is opened only when a test first asks for it,
// through the same connection string the program builds.
std::time_t UtcMoment(int year, int month, int day, int hour, int minute, int second) {
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  return timegm(&utc);
}

StudyDatabaseTest::StudyDatabaseTest(const std::string& subfolder, studydb::ServerKind kind)
    : folder(subfolder),
      password_("ARDENO_DATABASE_PASSWORD", kPassword),
      debugFolder_("ARDENO_DEBUG_FOLDER", std::nullopt),
      kind_(kind),
      environment_({&dialogs, nullptr, &clock, &folder}) {
  clock.now = UtcMoment(2024, 1, 15, 15, 0, 0);
}

void StudyDatabaseTest::SetUp() {
  if (kind_ == studydb::ServerKind::SqlCipher) {
    // Removed so that a server address set in the surrounding shell cannot draw a file test away
    // from its file.
    databaseUrl_.emplace("ARDENO_DATABASE_URL", std::nullopt);
    studydb::CreateStudyDatabase(DatabasePath(), kPassword);
    return;
  }
  ARDENO_SKIP_WITHOUT_SERVER(kind_);
  server_.emplace();
  databaseUrl_.emplace("ARDENO_DATABASE_URL", server_->address());
  studydb::CreateStudyDatabase(server_->address(), kPassword);
}


std::string StudyDatabaseTest::DatabasePath() const {
  return (folder.path() / studydb::kPreferredDatabaseFile).string();
}

std::string StudyDatabaseTest::DatabaseAddress() const {
  return server_ ? server_->address() : DatabasePath();
}

std::string StudyDatabaseTest::ConnectionString() {
  bool debugMode = false;
  return studydb::GetConnectionString(debugMode);
}

studydb::Connection& StudyDatabaseTest::connection() {
  // Opening late lets a test change folder or settings first. Changes made after the first call
  // have no effect on the connection already held.
  if (!connection_) {
    connection_ = std::make_unique<studydb::Connection>();
    connection_->Open(ConnectionString());
  }
  return *connection_;
}

}  // namespace ardeno::testing
