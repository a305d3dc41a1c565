// What a participant's HotSync reads from the protocol document.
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

// Small documents are written into the Backup folder of a temporary program folder,
// GetProtocolInfoFromXml reads one, and the two output strings are checked along with the recorded
// boxes. The outputs start out as "old" or "kept", which tells an output that was cleared from one
// that was left alone. The environment points at the folder and the dialogs, so it is declared
// after them and destroyed before them.
class ProtocolFileTest : public ::testing::Test {
 protected:
  void Touch(const std::string& name, const std::string& text = "<protocol/>") {
    folder_.WriteInBackup(name, text);
  }
  std::string InBackup(const std::string& name) const { return folder_.InBackup(name); }

  testing::TempProgramFolder folder_;
  testing::RecordingDialogs dialogs_;
  platform::ScopedEnvironment environment_{{&dialogs_, nullptr, nullptr, &folder_}};
};

TEST_F(ProtocolFileTest, ProtocolInfoComesFromTheFirstProtocolElement) {
  // The first protocol element in document order sits one level deeper than the second, so a
  // search of the root's children alone would answer "Other".
  Touch("Diary.tqv",
        "<study><x><protocol name=\"Diary\" datemodified=\"2004-05-06T13:45:10\"/></x>"
        "<protocol name=\"Other\" datemodified=\"1999-01-01T00:00:00\"/></study>");
  std::string name = "old", date = "old";
  GetProtocolInfoFromXml(InBackup("Diary.tqv"), name, date);
  EXPECT_EQ(name, "Diary");
  EXPECT_EQ(date, "2004-05-06T13:45:10");
  EXPECT_TRUE(dialogs_.boxes().empty());
}

TEST_F(ProtocolFileTest, UnreadableDocumentsGiveEmptyInfo) {
  Touch("Broken.tqv", "<protocol name=");
  Touch("None.tqv", "<study/>");
  // Malformed XML, a document without a protocol element and a file that was not created must all
  // clear both outputs, without a box.
  for (const char* file : {"Broken.tqv", "None.tqv", "Missing.tqv"}) {
    std::string name = "old", date = "old";
    GetProtocolInfoFromXml(InBackup(file), name, date);
    EXPECT_EQ(name, "") << file;
    EXPECT_EQ(date, "") << file;
  }
  EXPECT_TRUE(dialogs_.boxes().empty());
}

TEST_F(ProtocolFileTest, AMissingAttributeIsReportedAndLeavesTheOutputs) {
  Touch("Diary.tqv", "<protocol name=\"Diary\"/>");
  std::string name = "kept", date = "kept";
  GetProtocolInfoFromXml(InBackup("Diary.tqv"), name, date);
  // The name attribute is present and just datemodified is missing, yet name must stay untouched
  // too: the outputs are not half filled.
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(date, "kept");
  ASSERT_EQ(dialogs_.Texts().size(), 1u);
  EXPECT_EQ(dialogs_.Texts()[0].rfind("GetProtocolInfoFromXml:  ", 0), 0u);
  EXPECT_NE(folder_.ReadFile("Hotsync.txt").find("Function: GetProtocolInfoFromXml at "),
            std::string::npos);
}

}  // namespace
}  // namespace ardeno
