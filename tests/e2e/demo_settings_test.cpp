// ardeno demo keeps to its own folder: the caller's ARDENO_ settings, which
// may name a real study database, never reach its runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/server_kinds.h"
#include "tests/support/study_fixture.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// Runs the demo with environment settings that point at a second, real study on a PostgreSQL
// server, then looks for traces in both places. The real study gets one participant with the code
// P101 first, so a run that followed the caller's address would find a participant to sync and
// leave marks on it.
TEST(DemoSettingsTest, TheCallersStudyServerStaysUntouched) {
  ARDENO_SKIP_WITHOUT_SERVER(studydb::ServerKind::PostgreSql);
  // A real study with a participant of the demo's code.
  StudyFixture real(studydb::ServerKind::PostgreSql);
  const std::int64_t account = real.AddAccount("Real Clinic");
  const std::int64_t protocol = real.AddProtocol(account, "Real Study", "REAL-1");
  real.AddParticipant("P101", protocol);
  TemporaryHandheld parent;
  const fs::path exports = parent.path() / "exports";
  fs::create_directories(exports);

  // Export and debug settings share one empty folder, so a single emptiness check at the end
  // covers both.
  ProcessOptions options;
  options.workingDirectory = parent.path().string();
  options.environment = {{"ARDENO_DATABASE_URL", real.DatabaseAddress()},
                         {"ARDENO_DATABASE_PASSWORD", StudyFixture::kPassword},
                         {"ARDENO_EXPORT_FOLDER", exports.string()},
                         {"ARDENO_DEBUG_FOLDER", exports.string()}};
  const ProcessResult demo =
      RunProcess({BuiltProgram("ardeno"), "demo", "--dir", (parent.path() / "demo").string()},
                 options);
  ASSERT_EQ(demo.exitStatus, 0) << demo.out << demo.err;

  EXPECT_EQ(real.Rows("SELECT LastSyncStatus, Dirty FROM tbl_Participant"),
            (std::vector<std::vector<std::string>>{{"NULL", "False"}}));
  EXPECT_EQ(real.Value("SELECT count(*) FROM tbl_DeviceSession"), "0");
  EXPECT_EQ(real.Value("SELECT count(*) FROM tbl_Result"), "0");
  EXPECT_TRUE(fs::is_empty(exports));
  // Shows that the demo did work, in its own folder; without this, a run that did nothing would
  // also leave the real study unchanged.
  EXPECT_TRUE(fs::exists(parent.path() / "demo" / "program" / "ARDENO.2.0.0.5.cldf"));
}

}  // namespace
}  // namespace ardeno::testing
