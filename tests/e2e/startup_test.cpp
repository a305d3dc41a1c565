// The conduit started with and without a HotSync session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/process_runner.h"
#include "tests/support/program_folder.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using testing::BuiltProgram;
using testing::ProcessOptions;
using testing::RunProcess;

// Runs the built program as a child process in a scratch folder of the test's own, then judges it
// by exit status and by the dialogs logged there.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests running at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("startup-test-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A reused process id could find an earlier run's folder, whose old dialog log would spoil the
    // exact comparisons.
    fs::remove_all(root_);
    fs::create_directories(root_);
    options_.environment = testing::ProgramEnvironment();
    options_.environment["ARDENO_DIALOG_LOG"] = (root_ / "dialogs.jsonl").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  // Gives an empty string when the log does not exist, so a run without dialogs needs no special
  // case.
  std::string DialogLog() const {
    std::ifstream in(root_ / "dialogs.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
  ProcessOptions options_;
};

TEST_F(StartUpTest, WithoutSessionVariableShowsExactlyOneNotDetectedBox) {
  options_.environment["ARDENO_HANDHELD"] = std::nullopt;
  const auto result = RunProcess({BuiltProgram("ardenosync")}, options_);
  EXPECT_EQ(result.exitStatus, 2);
  // Comparing the whole log makes a second box fail too. The text ends in a space here, but in a
  // full stop when the query fails.
  EXPECT_EQ(DialogLog(),
            "{\"text\": \"Hotsync not detected \", \"buttons\": \"ok\", \"title\": \"\", "
            "\"answer\": \"ok\"}\n");
}

TEST_F(StartUpTest, FolderWithoutSessionFileIsNoHotSync) {
  // The folder exists but is still empty, which gives status 2, as with no variable; a folder that
  // does not exist gives 3.
  options_.environment["ARDENO_HANDHELD"] = root_.string();
  const auto result = RunProcess({BuiltProgram("ardenosync")}, options_);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_NE(DialogLog().find("\"Hotsync not detected \""), std::string::npos);
}

TEST_F(StartUpTest, MissingHandheldFolderMeansTheQueryFailed) {
  options_.environment["ARDENO_HANDHELD"] = (root_ / "no-such-handheld").string();
  const auto result = RunProcess({BuiltProgram("ardenosync")}, options_);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(DialogLog(),
            "{\"text\": \"Hotsync not detected.\", \"buttons\": \"ok\", \"title\": \"\", "
            "\"answer\": \"ok\"}\n");
  EXPECT_FALSE(fs::exists(root_ / "Hotsync.txt"));
}

TEST_F(StartUpTest, HelpAndUnknownArguments) {
  EXPECT_EQ(RunProcess({BuiltProgram("ardenosync"), "--help"}).exitStatus, 0);
  const auto bad = RunProcess({BuiltProgram("ardenosync"), "--frobnicate"}, options_);
  EXPECT_EQ(bad.exitStatus, 64);
  EXPECT_NE(bad.err.find("usage: ardenosync"), std::string::npos);
  // Covers the --frobnicate run, the one given options_ and so this log's path.
  EXPECT_EQ(DialogLog(), "");
}

}  // namespace
}  // namespace ardeno
