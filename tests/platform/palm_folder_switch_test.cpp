// Several databases replaced together: a writer killed at every point of the
// switch leaves the old databases whole or the new ones whole for the next
// reader, new files never committed are dropped, and a place that cannot take
// a new file refuses the switch before anything changes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/palm_folder_switch.h"
#include "platform/palm_store.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::platform {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kNames = {"A-Tqvs", "B-Tqvs", "C-Tqvs"};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::vector<FilledRecordDatabase> Databases(const std::string& version) {
  std::vector<FilledRecordDatabase> databases;
  for (const std::string& name : kNames) {
    databases.push_back({name, "Tqvs", "DATA", 0, 1, {Text(version + " " + name)}});
  }
  return databases;
}

// What a reader finds: each database's records, one line each.
std::string Contents(const fs::path& folder) {
  PalmStore store(folder);
  std::string contents;
  for (const std::string& name : kNames) {
    contents += name + ":";
    if (store.Exists(name)) {
      for (const PalmRecord& record : store.Load(name)->database().records) {
        contents += " " + std::string(record.data.begin(), record.data.end());
      }
    }
    contents += "\n";
  }
  return contents;
}

std::vector<std::string> HiddenSwitchFiles(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == kSwitchRecordFileName || name.ends_with(".switch")) found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The old databases, the first with an unfolded journal entry on top.
void MakeOldDatabases(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry);
  PalmStore store(folder);
  store.ReplaceTogether(Databases("old"));
  store.WriteRecord("A-Tqvs", 0, 0, 0, Text("journaled"));
}

TEST(PalmFolderSwitchTest, AWriterKilledAtAnyPointLeavesOneSetWhole) {
  testing::TemporaryHandheld handheld;
  MakeOldDatabases(handheld.path());
  const std::string before = Contents(handheld.path());
  ASSERT_NE(before.find("old A-Tqvs journaled"), std::string::npos) << before;

  std::set<std::string> seen;
  int step = 1;
  for (;; ++step) {
    SCOPED_TRACE("killed at point " + std::to_string(step));
    MakeOldDatabases(handheld.path());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setenv("ARDENO_KILL_AT_STEP", std::to_string(step).c_str(), 1);
      PalmStore(handheld.path()).ReplaceTogether(Databases("new"));
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string after = Contents(handheld.path());
    EXPECT_EQ(Contents(handheld.path()), after) << "a second reading differs from the first";
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(after, "A-Tqvs: new A-Tqvs\nB-Tqvs: new B-Tqvs\nC-Tqvs: new C-Tqvs\n");
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(after == before ||
                after == "A-Tqvs: new A-Tqvs\nB-Tqvs: new B-Tqvs\nC-Tqvs: new C-Tqvs\n")
        << after;
    seen.insert(after);
  }
  // Three files written, the commit, three renames and the record's removal.
  EXPECT_EQ(step, 9);
  EXPECT_EQ(seen.size(), 2u) << "kills both before and after the commit";
}

TEST(PalmFolderSwitchTest, NewFilesNeverCommittedAreDroppedByTheNextWriter) {
  testing::TemporaryHandheld handheld;
  MakeOldDatabases(handheld.path());
  const std::string before = Contents(handheld.path());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Killed once two new files lie beside the old ones, before the commit.
    ::setenv("ARDENO_KILL_AT_STEP", "3", 1);
    PalmStore(handheld.path()).ReplaceTogether(Databases("new"));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(HiddenSwitchFiles(handheld.path()),
            (std::vector<std::string>{".A-Tqvs.pdb.switch", ".B-Tqvs.pdb.switch"}));
  EXPECT_EQ(Contents(handheld.path()), before);

  SettleSwitch(handheld.path());
  EXPECT_TRUE(HiddenSwitchFiles(handheld.path()).empty());
  EXPECT_EQ(Contents(handheld.path()), before);
}

TEST(PalmFolderSwitchTest, APlaceThatCannotTakeANewFileRefusesTheSwitchBeforeItBegins) {
  testing::TemporaryHandheld handheld;
  MakeOldDatabases(handheld.path());
  fs::remove(handheld.path() / "C-Tqvs.pdb");
  fs::create_directory(handheld.path() / "C-Tqvs.pdb");
  const std::string before = Contents(handheld.path());
  try {
    PalmStore(handheld.path()).ReplaceTogether(Databases("new"));
    ADD_FAILURE() << "the switch went ahead";
  } catch (const Error& refused) {
    EXPECT_EQ(refused.description(),
              "Cannot replace " + (handheld.path() / "C-Tqvs.pdb").string() +
                  ": it is not a plain file");
  }
  EXPECT_EQ(Contents(handheld.path()), before);
  EXPECT_TRUE(HiddenSwitchFiles(handheld.path()).empty());
}

TEST(PalmFolderSwitchTest, ARecordThatIsNotWholeIsNeverFollowed) {
  testing::TemporaryHandheld handheld;
  MakeOldDatabases(handheld.path());
  const std::string before = Contents(handheld.path());
  // A record naming a file outside the folder, with no valid checksum.
  std::ofstream(handheld.path() / kSwitchRecordFileName) << "palm-switch 1\n../A-Tqvs.pdb\ncrc 1\n";
  std::ofstream(handheld.path() / ".B-Tqvs.pdb.switch") << "not a database";
  EXPECT_EQ(Contents(handheld.path()), before);
  EXPECT_TRUE(HiddenSwitchFiles(handheld.path()).empty());
}

}  // namespace
}  // namespace ardeno::platform
