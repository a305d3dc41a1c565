// Exporting handheld databases as table exchange documents, and the read
// action's export file, over a real handheld folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/session_folder.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using platform::Bytes;
using platform::kRecordDirty;
using testing::MakeRecord;
using testing::SessionFolder;

// A session record: short, time, three texts (the record id is not stored).
Bytes SessionRecord(std::uint8_t number, const std::string& a, const std::string& b,
                    const std::string& c) {
  // The integers are big-endian: two bytes for the number, then four for the time, where 0x0E10 =
  // 14 * 256 + 16 = 3600. Each text gets its zero byte even when it is empty, so the fields stay
  // in place.
  Bytes bytes = {0, number, 0, 0, 0x0E, 0x10};  // time 3600
  for (const std::string& text : {a, b, c}) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  }
  return bytes;
}

// Each search resumes one character after the last hit, so overlapping hits count too; an empty
// text gives 0.
std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

class ExportTest : public ::testing::Test {
 protected:
  // The order of the members matters: environment holds a pointer to recorder and exportVariable
  // takes the path of exportFolder, so each is declared after what it uses and destroyed before
  // it.
  SessionFolder handheld;
  testing::RecordingDialogs recorder;
  platform::ScopedEnvironment environment{{&recorder, nullptr, nullptr, nullptr}};
  testing::TemporaryHandheld exportFolder;
  testing::ScopedVariable exportVariable{"ARDENO_EXPORT_FOLDER", exportFolder.path().string()};
  CSolvaneUtil util;
};

TEST_F(ExportTest, ModifiedOnlyExportsTheDirtyRecordsAndLogsTheWholeCount) {
  handheld.AddDatabase("Session-Tqvs", {MakeRecord(SessionRecord(1, "a", "b", "c"), kRecordDirty),
                                        MakeRecord(SessionRecord(2, "a", "b", "c")),
                                        MakeRecord(SessionRecord(3, "a", "b", "c"), kRecordDirty),
                                        MakeRecord(SessionRecord(4, "a", "b", "c"))});
  // Records 1 and 3 are dirty, so two rows come out while the log still speaks of all four records
  // read. Without the last argument the same database gives four rows.
  const std::string table = util.PalmDB2XML("Session-Tqvs", kTypedLayout, 0, true);
  EXPECT_EQ(Count(table, "<R>"), 2u);
  EXPECT_NE(table.find("<F1> 1</F1>"), std::string::npos);
  EXPECT_NE(table.find("<F1> 3</F1>"), std::string::npos);
  EXPECT_EQ(handheld.SyncLog(),
            std::vector<std::string>{"Read 4 records from database: Session-Tqvs"});
  EXPECT_EQ(Count(util.PalmDB2XML("Session-Tqvs", kTypedLayout), "<R>"), 4u);
}

// Records were read but none qualified, so the table tags remain. A database with no records at
// all gives an empty string and no log line instead.
TEST_F(ExportTest, ModifiedOnlyWithNothingModifiedGivesATableWithoutRows) {
  handheld.AddDatabase("Answer-Tqvs", {MakeRecord(SessionRecord(1, "a", "b", "c")),
                                       MakeRecord(SessionRecord(2, "a", "b", "c"))});
  EXPECT_EQ(util.PalmDB2XML("Answer-Tqvs", kTypedLayout, 0, true),
            "<table name=\"Answer-Tqvs\" ></table>");
  EXPECT_EQ(handheld.SyncLog(),
            std::vector<std::string>{"Read 2 records from database: Answer-Tqvs"});
}

TEST_F(ExportTest, OneTypedSessionRecordInBothForms) {
  const auto ids = handheld.AddDatabase(
      "Session-Tqvs", {MakeRecord(SessionRecord(5, "Tom's", "x<y", "A&B"), kRecordDirty)});
  // The id is assigned when the record is added, so the expected F6 is built from it.
  const std::string id = std::to_string(ids[0]);
  // Numbers carry a leading blank, texts are CDATA sections; the start tag ends in " >".
  EXPECT_EQ(util.PalmDB2XML("Session-Tqvs", kTypedLayout),
            "<table name=\"Session-Tqvs\" ><R><F1> 5</F1><F2> 3600</F2>"
            "<F3><![CDATA[Tom`s]]></F3><F4><![CDATA[x<y]]></F4><F5><![CDATA[A B]]></F5>"
            "<F6> " +
                id + "</F6></R></table>");
  EXPECT_EQ(handheld.SyncLog(),
            std::vector<std::string>{"Read 1 record from database: Session-Tqvs"});

  // The escaped form writes <, >, =, / and quotes as percent codes but leaves blanks alone. Its
  // start tag also differs: it has a blank before the equals sign and none before the closing
  // bracket. Only the two ends are compared here.
  const std::string escaped = util.PalmDB2XML("Session-Tqvs", kTypedLayout, 0, false, true);
  const std::string start =
      "%3Ctable name %3D%22Session-Tqvs%22%3E%3CR%3E%3CF1%3E 5%3C%2FF1%3E%3CF2%3E 3600";
  const std::string end = "%3C%2FR%3E%3C%2Ftable%3E";
  EXPECT_EQ(escaped.substr(0, start.size()), start);
  EXPECT_EQ(escaped.substr(escaped.size() - end.size()), end);
}

TEST_F(ExportTest, TheProtocolIsAllText) {
  // The zero bytes after "1" make the remaining fields empty. F3 to F5 still get a CDATA section,
  // while F6 is written with nothing inside.
  handheld.AddDatabase("Protocol-Tqvs", {MakeRecord({'P', 0, '1', 0, 0, 0, 0, 0})});
  EXPECT_EQ(util.PalmDB2XML("Protocol-Tqvs", kTypedLayout),
            "<table name=\"Protocol-Tqvs\" ><R><F1><![CDATA[P]]></F1><F2><![CDATA[1]]></F2>"
            "<F3><![CDATA[]]></F3><F4><![CDATA[]]></F4><F5><![CDATA[]]></F5><F6></F6></R></table>");
}

TEST_F(ExportTest, ADatabaseWithoutRecordsExportsNothing) {
  handheld.AddDatabase("Session-Tqvs");
  EXPECT_EQ(util.PalmDB2XML("Session-Tqvs", kTypedLayout, 0, true), "");
  EXPECT_TRUE(handheld.SyncLog().empty());
}

TEST_F(ExportTest, AMissingDatabaseLogsTheFailure) {
  EXPECT_EQ(util.PalmDB2XML("Session-Tqvs", kTypedLayout), "");
  const auto log = handheld.SyncLog();
  // Asserted rather than expected, because log[0] is read next and must exist.
  ASSERT_EQ(log.size(), 2u);  // written with Palm set
  EXPECT_NE(log[0].find("Session-Tqvs"), std::string::npos) << log[0];
  EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(ExportTest, AnUnknownStructureShowsABoxAndGivesEmptyRows) {
  handheld.AddDatabase("Question-Tqvs", {MakeRecord({'Q', 0}), MakeRecord({'R', 0})});
  // The missing structure does not stop the export: each of the two records still gives a row,
  // only without fields.
  EXPECT_EQ(util.PalmDB2XML("Question-Tqvs", kTypedLayout),
            "<table name=\"Question-Tqvs\" ><R></R><R></R></table>");
  EXPECT_EQ(recorder.Texts(),
            std::vector<std::string>{
                "Error setting the database structure in PalmDB2Xml for Question-Tqvs"});
  // Any other layout number decodes without a structure, and without the box.
  recorder.Clear();
  EXPECT_EQ(util.PalmDB2XML("Question-Tqvs", 2),
            "<table name=\"Question-Tqvs\" ><R></R><R></R></table>");
  EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(ExportTest, TheTextLayoutEscapesEachField) {
  handheld.AddDatabase("Question-Tqvs", {MakeRecord({'A', 'B', 0, 0, 'C', ',', 0})});
  // The second zero byte after "AB" does not produce an empty field, so "C," becomes F2, matching
  // the field count of 2 passed last. The comma is escaped as %2C.
  EXPECT_EQ(util.PalmDB2XML("Question-Tqvs", kTextLayout, 0, false, true, 2),
            "%3Ctable name %3D%22Question-Tqvs%22%3E%3CR%3E%3CF1%3EAB%3C%2FF1%3E"
            "%3CF2%3EC%2C%3C%2FF2%3E%3C%2FR%3E%3C%2Ftable%3E");
}

// Builds the info block for the readaction tests: 296 bytes, all zero but the last, index 295,
// which holds the count.
Bytes FieldCountBlock(std::uint8_t count) {
  Bytes block(296, 0);
  block[295] = count;
  return block;
}

std::string ExportFileText(const fs::path& file) { return testing::ReadFileText(file); }

TEST_F(ExportTest, ReadactionWritesTheEscapedDocument) {
  handheld.AddDatabase("Question-Tqvs", {MakeRecord({'A', 'B', 0, 0, 'C', 0})}, FieldCountBlock(2));
  EXPECT_TRUE(util.readaction("Question-Tqvs"));
  // The XML declaration and the database element are escaped together with the table, but the
  // closing line break is written as it is.
  EXPECT_EQ(ExportFileText(exportFolder.path() / "Question-Tqvs.txt"),
            "%3C%3Fxml version%3D%221%2E0%22 standalone%3D%22yes%22%3F%3E%3Cdatabase%3E"
            "%3Ctable name %3D%22Question-Tqvs%22%3E%3CR%3E%3CF1%3EAB%3C%2FF1%3E"
            "%3CF2%3EC%3C%2FF2%3E%3C%2FR%3E%3C%2Ftable%3E%3C%2Fdatabase%3E\r\n");
}

TEST_F(ExportTest, ReadactionWithNothingToWrite) {
  // The database does not exist yet at this call, and the next one finds it without records. Both
  // count as success and leave no file. The second has a valid info block, so its missing rows are
  // the only reason.
  EXPECT_TRUE(util.readaction("Question-Tqvs"));
  handheld.AddDatabase("Question-Tqvs", {}, FieldCountBlock(2));
  EXPECT_TRUE(util.readaction("Question-Tqvs"));
  EXPECT_TRUE(fs::is_empty(exportFolder.path()));
}

TEST_F(ExportTest, ReadactionFailsWithoutAnInfoBlock) {
  handheld.AddDatabase("Question-Tqvs", {MakeRecord({'A', 0})});
  // The exception has to come before the export file is created, as the folder must still be empty
  // afterwards.
  EXPECT_THROW(util.readaction("Question-Tqvs"), Error);
  EXPECT_TRUE(fs::is_empty(exportFolder.path()));
}

TEST_F(ExportTest, PostrecWritesIntoTheExportFolderOnly) {
  // An empty name falls back to outfile.txt.
  EXPECT_TRUE(util.postrec("first", ""));
  EXPECT_TRUE(util.postrec("second", ""));  // an older file is replaced
  EXPECT_EQ(ExportFileText(exportFolder.path() / "outfile.txt"), "second\r\n");
  // A leading dot alone is no reason to refuse a name.
  EXPECT_TRUE(util.postrec("x", ".hidden"));
  EXPECT_EQ(ExportFileText(exportFolder.path() / ".hidden.txt"), "x\r\n");

  // The subfolder exists, so "sub/inner" could be written there; the refusal must come from the
  // name and not from a missing folder.
  const fs::path outside = exportFolder.path() / "sub";
  fs::create_directory(outside);
  // The last name is given with its length of 8, because a plain literal would end at the zero
  // byte and become the acceptable name "nul".
  const std::vector<std::string> unsafe = {"sub/inner", "../escape", "..",
                                           ".",         "/tmp/abs",  std::string("nul\0byte", 8)};
  for (const std::string& name : unsafe) {
    EXPECT_FALSE(util.postrec("x", name)) << name;
  }
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(exportFolder.path().parent_path() / "escape.txt"));
  // The name "." with ".txt" added would have made this file.
  EXPECT_FALSE(fs::exists(exportFolder.path() / "..txt"));
}

TEST_F(ExportTest, PostrecReportsAFolderItCannotWriteTo) {
  // The util object was built while the variable still named the existing folder, so the failure
  // also shows that postrec reads the variable at the call. The folder "none" is not created for
  // it.
  testing::ScopedVariable missing("ARDENO_EXPORT_FOLDER", (exportFolder.path() / "none").string());
  EXPECT_FALSE(util.postrec("x", "Question-Tqvs"));
}

}  // namespace
}  // namespace ardeno
