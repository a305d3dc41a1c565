// Which protocol document a participant's HotSync reads, and what it reads from it.
#include "sync/protocol_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/environment.h"
#include "logs/logs.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/temp_program_folder.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;

// Checks which file of the Backup folder is chosen for a protocol and what name and date are read
// from it. The fixture hooks a temporary program folder and recording dialogs into a scoped
// environment, so the functions under test work on real files while their message boxes are
// collected. Tests set the account in the session state, write documents with Touch and compare
// paths built by InBackup.
class ProtocolFileTest : public ::testing::Test {
 protected:
  void Touch(const std::string& name, const std::string& text = "<protocol/>") {
    fs::create_directories(folder_.path() / "Backup");
    std::ofstream(folder_.path() / "Backup" / name) << text;
  }
  std::string InBackup(const std::string& name) const {
    return (folder_.path() / "Backup" / name).string();
  }

  testing::TempProgramFolder folder_;
  testing::RecordingDialogs dialogs_;
  // Holds the addresses of folder_ and dialogs_, so it must stay declared after them: it is then
  // built last and destroyed first.
  platform::ScopedEnvironment environment_{{&dialogs_, nullptr, nullptr, &folder_}};
  SessionState state_;
};

// For an ordinary account the name with the account in front is tried first and the plain name is
// the fallback, returned even when neither file exists. For "local" in any letter case the order
// is reversed, so with no file the answer is "Local-Diary.tqv".
TEST_F(ProtocolFileTest, TheAccountDecidesWhichNameIsTriedFirst) {
  struct Case {
    const char* account;
    bool plainExists, qualifiedExists;
    const char* expected;
  } cases[] = {
      {"Sleep Lab", true, true, "Sleep Lab-Diary.tqv"},
      {"Sleep Lab", true, false, "Diary.tqv"},
      {"Sleep Lab", false, false, "Diary.tqv"},
      {"LoCaL", true, true, "Diary.tqv"},
      {"local", false, true, "local-Diary.tqv"},
      {"Local", false, false, "Local-Diary.tqv"},
  };
  for (const Case& c : cases) {
    // Files left by the previous case would decide this one; Touch makes the folder again when it
    // is needed.
    fs::remove_all(folder_.path() / "Backup");
    state_.accountName = c.account;
    if (c.plainExists) Touch("Diary.tqv");
    if (c.qualifiedExists) Touch(std::string(c.account) + "-Diary.tqv");
    EXPECT_EQ(ProtocolFilePath(state_, "Diary"), InBackup(c.expected)) << c.account;
  }
}

TEST_F(ProtocolFileTest, ANameWithASlashNeverLeavesTheBackupFolder) {
  state_.accountName = "Sleep Lab";
  Touch("Diary.tqv");
  // A real file outside Backup, which a path joined without escaping the slash would reach.
  std::ofstream(folder_.path() / "escape.tqv") << "<protocol/>";
  EXPECT_EQ(ProtocolFilePath(state_, "../escape"), InBackup("..%2Fescape.tqv"));
  state_.accountName = "../..";
  EXPECT_EQ(ProtocolFilePath(state_, "Diary"), InBackup("Diary.tqv"));
}

// First means document order, not depth: the nested "Diary" element wins over "Other", which
// stands higher in the tree but later in the text.
TEST_F(ProtocolFileTest, ProtocolInfoComesFromTheFirstProtocolElement) {
  Touch("Diary.tqv",
        "<study><x><protocol name=\"Diary\" datemodified=\"2004-05-06T13:45:10\"/></x>"
        "<protocol name=\"Other\" datemodified=\"1999-01-01T00:00:00\"/></study>");
  std::string name = "old", date = "old";
  EXPECT_EQ(GetProtocolInfoFromXml(InBackup("Diary.tqv"), name, date), "");
  EXPECT_EQ(name, "Diary");
  EXPECT_EQ(date, "2004-05-06T13:45:10");
  EXPECT_TRUE(dialogs_.boxes().empty());
}

TEST_F(ProtocolFileTest, UnreadableDocumentsGiveEmptyInfo) {
  Touch("Broken.tqv", "<protocol name=");
  Touch("None.tqv", "<study/>");
  for (const char* file : {"Broken.tqv", "None.tqv", "Missing.tqv"}) {
    // Starting from "old" shows that the outputs are cleared and not merely left alone.
    std::string name = "old", date = "old";
    GetProtocolInfoFromXml(InBackup(file), name, date);
    EXPECT_EQ(name, "") << file;
    EXPECT_EQ(date, "") << file;
  }
  EXPECT_TRUE(dialogs_.boxes().empty());
}

// The name is present but is not handed over on its own: both outputs change together or not at
// all.
TEST_F(ProtocolFileTest, AMissingAttributeIsReportedAndLeavesTheOutputs) {
  Touch("Diary.tqv", "<protocol name=\"Diary\"/>");
  std::string name = "kept", date = "kept";
  GetProtocolInfoFromXml(InBackup("Diary.tqv"), name, date);
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(date, "kept");
  ASSERT_EQ(dialogs_.Texts().size(), 1u);
  EXPECT_EQ(dialogs_.Texts()[0].rfind("GetProtocolInfoFromXml:  ", 0), 0u);
  EXPECT_NE(folder_.ReadFile("Hotsync.txt").find("Function: GetProtocolInfoFromXml at "),
            std::string::npos);
}

}  // namespace
}  // namespace ardeno
