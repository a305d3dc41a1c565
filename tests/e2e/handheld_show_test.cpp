// ardeno handheld show: records decoded with their fields' names, times as
// dates and texts as text; and the inspection commands leave the handheld
// folder exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/study_fixture.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built toolbox as a child process on a small handheld folder, then checks its output and
// what it leaves on disk. The fixture's constructor fills the folder before each test: diary and
// protocol records through the support helpers, the user setting through the toolbox itself. The
// tests then look for decoded lines, for the hint given on an unknown database name, and for a
// folder unchanged by inspection.
ProcessResult Ardeno(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), BuiltProgram("ardeno"));
  return RunProcess(arguments);
}

class HandheldShowTest : public ::testing::Test {
 protected:
  HandheldShowTest() {
    AddDiaries(handheld.path(), "Session-Tqvs",
               {{7, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "Morning", "Q-M"}});
    // The trailing false stores this answer without the dirty flag, while the session above leaves
    // it out and is shown as dirty. RecordsAreDecodedByTable depends on that difference.
    AddDiaries(handheld.path(), "Answer-Tqvs",
               {{7, PalmTime(2004, 3, 5, 7, 31, 5), "", "mood", "très bien", false}});
    AddHandheldProtocol(handheld.path(), "Mood Study", "SYNC-1");
    // EXPECT, because the fatal ASSERT form does not compile in a constructor; after a failure
    // here the test body still runs.
    EXPECT_EQ(Ardeno({"handheld", "setting", dir(), "Personalization-Tqvs", "USER", "P042"})
                  .exitStatus,
              0);
  }
  std::string dir() const { return handheld.path().string(); }

  TemporaryHandheld handheld;
};

TEST_F(HandheldShowTest, RecordsAreDecodedByTable) {
  const struct {
    const char* database;
    std::vector<std::string> lines;
  } cases[] = {
      {"Session-Tqvs",
       {"Session-Tqvs: 1 record\n", ", category 0, dirty\n", "  session key: 7\n",
        "  begin: 2004-03-05 07:30:00\n", "  questionnaire id: QM\n", "  text: Morning\n",
        "  questionnaire sync id: Q-M\n"}},
      {"Answer-Tqvs",
       {"  session key: 7\n", "  time: 2004-03-05 07:31:05\n", "  item: mood\n",
        "  answer: très bien\n"}},
      {"Protocol-Tqvs", {"  name: Mood Study\n", "  sync id: SYNC-1\n"}},
      {"Personalization-Tqvs", {"  USER = P042\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.database);
    const ProcessResult run = Ardeno({"handheld", "show", dir(), c.database});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Each line is searched for on its own, so the order of fields is not checked. The closing
    // newline in each pins the end of the value.
    for (const std::string& line : c.lines) {
      EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
  }
  EXPECT_EQ(Ardeno({"handheld", "show", dir(), "Answer-Tqvs"}).out.find("dirty"),
            std::string::npos);
}

TEST_F(HandheldShowTest, AnUnknownDatabasePointsToDump) {
  const ProcessResult run = Ardeno({"handheld", "show", dir(), "Mystery-Tqvs"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("ardeno handheld dump"), std::string::npos) << run.err;
}

TEST_F(HandheldShowTest, InspectionCommandsWriteNothingToTheFolder) {
  // Size and write time by file name: an added, removed or resized file makes two snapshots
  // differ, and so does a rewrite of equal length through its time.
  const auto snapshot = [&] {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::directory_iterator(handheld.path())) {
      files[entry.path().filename().string()] = {entry.file_size(), entry.last_write_time()};
    }
    return files;
  };
  const auto before = snapshot();
  const std::vector<std::vector<std::string>> commands = {
      {"handheld", "ls", dir()},
      {"handheld", "dump", dir(), "Session-Tqvs"},
      {"handheld", "show", dir(), "Session-Tqvs"},
      {"handheld", "show", dir(), "Personalization-Tqvs"},
  };
  for (const auto& command : commands) {
    EXPECT_EQ(Ardeno(command).exitStatus, 0) << command[1];
    // Compared after each command, so a failure names the command that wrote.
    EXPECT_EQ(snapshot(), before) << command[1];
  }
}

}  // namespace
}  // namespace ardeno::testing
