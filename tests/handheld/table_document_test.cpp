// The table exchange document: its element, attribute and table shapes, the
// escaped form's fixed pieces, reading a field back, and the sync log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "handheld/table_document.h"
#include "handheld/xml_document.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "tests/support/percent_decoding.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/recording_sync_suite.h"
#include "tests/support/temp_program_folder.h"

namespace ardeno {
namespace {

class TableDocumentTest : public ::testing::Test {
 protected:
  std::string HotSyncLog() { return files_.ReadFile("Hotsync.txt"); }

  testing::RecordingSyncSuite suite_;
  testing::RecordingDialogs dialogs_;
  testing::TempProgramFolder files_;
  platform::ScopedEnvironment scope_{platform::Environment{&dialogs_, &suite_, nullptr, &files_}};
};

using testing::PercentDecoded;

// The numbers carry the leading blank of the plain row form, and F3 holds markup characters inside
// CDATA. No row has an F6, which the test for an unmatched pattern relies on.
const std::string kTwoRowProtocol =
    "<table name=\"Protocol-Tqvs\" ><R><F1><![CDATA[Study A]]></F1><F2> 5</F2>"
    "<F3><![CDATA[a <b> & c]]></F3></R><R><F1><![CDATA[Study B]]></F1><F2> 6</F2></R></table>";

// --- Shapes ---------------------------------------------------------------------

TEST(TableDocumentShapes, ElementsAndAttributes) {
  EXPECT_EQ(XmlElement("F1", ""), "<F1></F1>");
  EXPECT_EQ(XmlElement("F2", "a<b & c"), "<F2>a<b & c</F2>");
  EXPECT_EQ(XmlElement("F3", " 7 "), "<F3> 7 </F3>");
  // Only blanks are trimmed from an attribute value; a tab or line break at either end stays. The
  // blank after the closing quote lets attributes be joined without a separator.
  EXPECT_EQ(XmlAttribute("numfields", "  6 "), "numfields=\"6\" ");
  EXPECT_EQ(XmlAttribute("name", ""), "name=\"\" ");
  EXPECT_EQ(XmlAttribute("name", "   "), "name=\"\" ");
  EXPECT_EQ(XmlAttribute("name", "\tA B\n"), "name=\"\tA B\n\" ");
}

TEST(TableDocumentShapes, CreateTableCharacterForCharacter) {
  EXPECT_EQ(CreatePalmDBXml("Response-Tqvs", "5", "Tqvs", ""),
            "<table name=\"Response-Tqvs\" numfields=\"5\" action=\"create\" creatorid=\"Tqvs\" >"
            "</table>");

  std::string row = "<R>";
  for (int k = 1; k <= 6; ++k) {
    row += XmlElement("F" + std::to_string(k), CSolvaneUtil::XmlCDATA("v" + std::to_string(k)));
  }
  row += "</R>";
  EXPECT_EQ(CreatePalmDBXml("Protocol-Tqvs", "6", "Tqvs", row),
            "<table name=\"Protocol-Tqvs\" numfields=\"6\" action=\"create\" creatorid=\"Tqvs\" >"
            "<R><F1><![CDATA[v1]]></F1><F2><![CDATA[v2]]></F2><F3><![CDATA[v3]]></F3>"
            "<F4><![CDATA[v4]]></F4><F5><![CDATA[v5]]></F5><F6><![CDATA[v6]]></F6></R></table>");

  // The attributes read back in the order the import takes them by position.
  XmlDocument document;
  // The blanks around the name are trimmed on the way in. The attribute order is part of the
  // format, so adding one in front or between would shift the positions.
  ASSERT_TRUE(document.LoadXml(CreatePalmDBXml(" Question-Tqvs ", "7", "Tqvs", row)));
  std::vector<std::string> attributes;
  for (pugi::xml_attribute attribute : document.root().attributes()) {
    attributes.push_back(std::string(attribute.name()) + "=" + attribute.value());
  }
  EXPECT_EQ(attributes, (std::vector<std::string>{"name=Question-Tqvs", "numfields=7",
                                                  "action=create", "creatorid=Tqvs"}));
}

TEST(TableDocumentShapes, EscapedPiecesDecodeToTheXmlTheyStandFor) {
  const std::string escaped = std::string(kEscapedDocumentStart) +
                              "%3Ctable name %3D%22Session-Tqvs%22%3E" +
                              "%3CR%3E%3CF1%3E 5%3C%2FF1%3E%3C%2FR%3E" + kEscapedTableEnd +
                              kEscapedDocumentEnd;
  const std::string plain = PercentDecoded(escaped);
  // The escaped text has a blank between the attribute name and "=", which XML allows, so the
  // decoded text still loads.
  EXPECT_EQ(plain,
            "<?xml version=\"1.0\" standalone=\"yes\"?><database><table name =\"Session-Tqvs\">"
            "<R><F1> 5</F1></R></table></database>");
  XmlDocument document;
  ASSERT_TRUE(document.LoadXml(plain));
  EXPECT_EQ(FieldText(SelectFirst(document.root(), "table/R/F1")), "5");
}

// --- Reading a field back -------------------------------------------------------

TEST_F(TableDocumentTest, FieldFromTableXmlReadsTheFirstRowsFieldTrimmed) {
  // Patterns start below the table element, not at the root. Both rows have an F1 and an F2, and
  // the values expected here are those of the first row, trimmed.
  const std::pair<const char*, const char*> cases[] = {
      {"R/F1", "Study A"},
      {"R/F2", "5"},
      {"R/F3", "a <b> & c"},
  };
  for (const auto& [pattern, expected] : cases) {
    EXPECT_EQ(FieldFromTableXML(kTwoRowProtocol, pattern), expected) << pattern;
  }
  // Only the first table counts, wherever it lies.
  EXPECT_EQ(FieldFromTableXML("<database><x>" + kTwoRowProtocol + "</x>" +
                                  "<table><R><F1>other</F1></R></table></database>",
                              "R/F1"),
            "Study A");
  EXPECT_TRUE(dialogs_.Texts().empty());
  EXPECT_TRUE(suite_.entries.empty());
}

TEST_F(TableDocumentTest, FieldFromTableXmlWithoutATableIsEmptyAndSilent) {
  // With no table the pattern is not reported as unmatched, although an R/F1 does exist below the
  // root.
  EXPECT_EQ(FieldFromTableXML("<database><R><F1>x</F1></R></database>", "R/F1"), "");
  EXPECT_TRUE(dialogs_.Texts().empty());
  EXPECT_TRUE(suite_.entries.empty());
  EXPECT_EQ(HotSyncLog(), "");
}

TEST_F(TableDocumentTest, FieldFromTableXmlWithAPatternThatMatchesNothingReportsIt) {
  // A table without a match takes another path than a missing table: it shows a box and writes to
  // Hotsync.txt, but adds nothing to the sync log.
  EXPECT_EQ(FieldFromTableXML(kTwoRowProtocol, "R/F6"), "");
  ASSERT_EQ(dialogs_.Texts().size(), 1u);
  const std::string description = "Object variable or With block variable not set";
  EXPECT_EQ(dialogs_.Texts()[0], "FieldFromTableXml:  " + description);
  const std::string log = HotSyncLog();
  // Searching backwards from position 0 can match only at the start. The text after "at" is left
  // out of the comparison.
  EXPECT_EQ(log.rfind("\r\nHotsync:  Function: FieldFromTableXml at ", 0), 0u) << log;
  EXPECT_NE(log.find("\r\n" + description + "\r\n Position -  0\r\n\r\n"), std::string::npos)
      << log;
  EXPECT_TRUE(suite_.entries.empty());
}

TEST_F(TableDocumentTest, FieldFromTableXmlOnTextThatIsNotXmlLogsLine16) {
  for (const std::string text : {"", "not xml", "<table><R><F1>x</F1></table>"}) {
    // Empties the recorder, so that the count of two holds for each text by itself.
    suite_.entries.clear();
    EXPECT_EQ(FieldFromTableXML(text, "R/F1"), "") << text;
    ASSERT_EQ(suite_.entries.size(), 2u) << text;
    // One failure makes two entries: the plain message without the flag, then the same message
    // with a line break and the flag set.
    EXPECT_EQ(suite_.entries[0].text, "There was an error parsing incoming XML:16");
    EXPECT_FALSE(suite_.entries[0].flag);
    EXPECT_EQ(suite_.entries[1].text, "There was an error parsing incoming XML:16\n");
    EXPECT_TRUE(suite_.entries[1].flag);
  }
  EXPECT_TRUE(dialogs_.Texts().empty());
  EXPECT_EQ(HotSyncLog(), "");
}

TEST_F(TableDocumentTest, WriteSyncLogAddsASecondEntryForThePalm) {
  CSolvaneUtil util;
  util.WriteSyncLog("Created DB: Protocol-Tqvs", true);
  util.WriteSyncLog("Read 4 records from database: Session-Tqvs", false);
  // The first call writes two entries because its second argument is true, and the other writes
  // one: 2 + 1 = 3.
  ASSERT_EQ(suite_.entries.size(), 3u);
  EXPECT_EQ(suite_.entries[0].text, "Created DB: Protocol-Tqvs");
  EXPECT_FALSE(suite_.entries[0].flag);
  EXPECT_EQ(suite_.entries[1].text, "Created DB: Protocol-Tqvs\n");
  EXPECT_TRUE(suite_.entries[1].flag);
  EXPECT_EQ(suite_.entries[2].text, "Read 4 records from database: Session-Tqvs");
  EXPECT_FALSE(suite_.entries[2].flag);
}

}  // namespace
}  // namespace ardeno
