// Which protocol document belongs to a protocol: the account decides which
// name is tried first, and no name leads outside the Backup folder.
#include "transform/protocol_document_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/environment.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/temp_program_folder.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;

// Chosen files are created in a temporary Backup folder, and ProtocolFilePath is asked which
// document belongs to an account and a protocol name. The environment refers to the folder and the
// dialogs, so it must stay declared after them.
class ProtocolDocumentPathTest : public ::testing::Test {
 protected:
  void Touch(const std::string& name) { folder_.WriteInBackup(name, "<protocol/>"); }
  std::string InBackup(const std::string& name) const { return folder_.InBackup(name); }

  testing::TempProgramFolder folder_;
  testing::RecordingDialogs dialogs_;
  platform::ScopedEnvironment environment_{{&dialogs_, nullptr, nullptr, &folder_}};
};

TEST_F(ProtocolDocumentPathTest, TheAccountDecidesWhichNameIsTriedFirst) {
  // For an ordinary account the qualified name is tried first and the plain one is the fallback,
  // returned even if absent. For "local" in any letter case the order is reversed, so "Local" with
  // no files gives "Local-Diary.tqv".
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
    // Without this, "Sleep Lab-Diary.tqv" from the first case would still be found in the second.
    fs::remove_all(folder_.path() / "Backup");
    if (c.plainExists) Touch("Diary.tqv");
    if (c.qualifiedExists) Touch(std::string(c.account) + "-Diary.tqv");
    EXPECT_EQ(transform::ProtocolFilePath(c.account, "Diary"), InBackup(c.expected)) << c.account;
  }
}

TEST_F(ProtocolDocumentPathTest, ANameWithASlashNeverLeavesTheBackupFolder) {
  Touch("Diary.tqv");
  std::ofstream(folder_.path() / "escape.tqv") << "<protocol/>";
  // The file outside Backup does exist, so an unescaped slash would lead to it; the slash must
  // come back as %2F.
  EXPECT_EQ(transform::ProtocolFilePath("Sleep Lab", "../escape"), InBackup("..%2Fescape.tqv"));
  EXPECT_EQ(transform::ProtocolFilePath("../..", "Diary"), InBackup("Diary.tqv"));
}

}  // namespace
}  // namespace ardeno
