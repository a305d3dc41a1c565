// The alarm audit import and its "Alarm Audit" session.
#include <string>
#include <vector>

#include "tests/upload/upload_fixture.h"
#include "upload/alarm_audit_import.h"

namespace ardeno::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class AlarmAuditImportTest : public UploadTest {
 protected:
  struct Entry {
    std::string key;
    std::uint32_t time;
    std::string f4, f5;
  };

  // The entries as a document whose F6 are the ids of matching handheld records.
  std::string Document(const std::vector<Entry>& entries) {
    std::vector<Diary> diaries;
    for (const Entry& e : entries) diaries.push_back({1, e.time, "", e.f4, e.f5});
    ids = AddDiaries("Answer-Tqvs", diaries);
    std::string text = "<table name=\"Answer-Tqvs\" >";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      text += "<R><F1>" + e.key + "</F1><F2> " + std::to_string(e.time) +
              "</F2><F3></F3><F4><![CDATA[" + e.f4 + "]]></F4><F5><![CDATA[" + e.f5 +
              "]]></F5><F6> " + std::to_string(ids[i]) + "</F6></R>";
    }
    return text + "</table>";
  }

  std::vector<std::uint32_t> ids;
};

TEST_F(AlarmAuditImportTest, EntriesHangOnOneAuditSessionOfTheRun) {
  const AnswerDocument answers(Document({{"1", PalmTime(2004, 3, 5, 19, 0, 0), "mood", "5"},
                                         {" 0 ", PalmTime(2004, 3, 5, 19, 8, 9), "Alarm 1", "Fired"},
                                         {"00", PalmTime(2004, 3, 5, 19, 9, 0), "x", "y"},
                                         {"0", PalmTime(2004, 3, 6, 0, 0, 0), "", ""},
                                         {"2", PalmTime(2004, 3, 5, 19, 10, 0), "sleep", "7"}}));
  EXPECT_TRUE(TransformAlarmAuditXmlToDB(state, answers, protocolId));

  const std::string now = LocalNowText();
  EXPECT_EQ(Sessions(), (Rows{{"1", std::to_string(protocolId), "2004351989",
                               "2004-03-05 19:08:09", "2004-03-05 19:08:09", kCode, "Alarm Audit",
                               kAccount, now, "True"}}));
  EXPECT_EQ(Results(),
            (Rows{{"1", "2004-03-05 19:08:09", "Alarm 1 - Fired", "03/05/04 19:08:09", now, "True"},
                  {"1", "2004-03-06 00:00:00", " - ", "03/06/04", now, "True"}}));
  EXPECT_EQ(DirtyIds("Answer-Tqvs"), (std::vector<std::uint32_t>{ids[0], ids[2], ids[4]}));
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(AlarmAuditImportTest, AuditSessionTimesAreLocalWhileEntriesAreStampedInUtc) {
  const ScopedTimeZone newYork("EST5");
  state.zoneBias = 300;
  const AnswerDocument answers(Document({{"0", PalmTime(2004, 3, 5, 19, 8, 9), "A", "B"}}));
  EXPECT_TRUE(TransformAlarmAuditXmlToDB(state, answers, protocolId));
  EXPECT_EQ(study.Value("SELECT LastServerUpdateTime FROM tbl_DeviceSession"),
            "2023-11-14 17:13:20");
  EXPECT_EQ(study.Value("SELECT LastServerUpdateTime FROM tbl_Result"), "2023-11-14 22:13:20");
}

TEST_F(AlarmAuditImportTest, NoAuditEntriesMeansNoAuditSession) {
  const AnswerDocument answers(Document({{"1", PalmTime(2004, 3, 5, 19, 0, 0), "mood", "5"}}));
  EXPECT_TRUE(TransformAlarmAuditXmlToDB(state, answers, protocolId));
  EXPECT_TRUE(Sessions().empty());
  EXPECT_TRUE(Results().empty());
  EXPECT_EQ(DirtyIds("Answer-Tqvs"), ids);
}

TEST_F(AlarmAuditImportTest, EachRunOpensItsOwnAuditSession) {
  for (int run = 0; run < 2; ++run) {
    const AnswerDocument answers(Document({{"0", PalmTime(2004, 3, 5, 19, 8, run), "A", "B"}}));
    EXPECT_TRUE(TransformAlarmAuditXmlToDB(state, answers, protocolId));
  }
  EXPECT_EQ(study.Rows("SELECT SessionID, UniqueName FROM tbl_DeviceSession"),
            (Rows{{"1", "2004351980"}, {"2", "2004351981"}}));
  EXPECT_EQ(study.Rows("SELECT SessionID FROM tbl_Result"), (Rows{{"1"}, {"2"}}));
}

TEST_F(AlarmAuditImportTest, AuditSessionIdsBeyondSixteenBitsAreOrdinary) {
  study.Insert("INSERT INTO tbl_DeviceSession (SessionID, UniqueName) VALUES (32767, 'older')");
  const AnswerDocument answers(Document({{"0", PalmTime(2004, 3, 5, 19, 8, 9), "A", "B"},
                                         {"0", PalmTime(2004, 3, 5, 19, 9, 9), "C", "D"}}));
  EXPECT_TRUE(TransformAlarmAuditXmlToDB(state, answers, protocolId));
  EXPECT_EQ(study.Rows("SELECT SessionID, Item FROM tbl_Result"),
            (Rows{{"32768", "A - B"}, {"32768", "C - D"}}));
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession WHERE "
                        "SourceQuestionnaire = 'Alarm Audit'"),
            "1");
  EXPECT_TRUE(dialogs.boxes().empty());
  EXPECT_TRUE(DirtyIds("Answer-Tqvs").empty());
}

TEST_F(AlarmAuditImportTest, DocumentsThatHoldNothingOrDoNotParse) {
  struct Case {
    const char* document;
    const char* logLine;
  } cases[] = {{"", "No Responses to upload"},
               {"<table><R>", "There was an error parsing incoming XML:11"}};
  for (const Case& c : cases) {
    handheld.ClearSyncLog();
    const AnswerDocument answers(c.document);
    EXPECT_TRUE(TransformAlarmAuditXmlToDB(state, answers, protocolId));
    EXPECT_EQ(handheld.SyncLog(), std::vector<std::string>(2, c.logLine));
  }
  EXPECT_TRUE(Sessions().empty());
}

TEST_F(AlarmAuditImportTest, RecordIdThatIsNoNumberStopsTheRunAfterClearingWhatWasStored) {
  std::string document = Document({{"0", PalmTime(2004, 3, 5, 19, 8, 9), "A", "B"},
                                   {"0", PalmTime(2004, 3, 5, 19, 9, 9), "C", "D"}});
  document.replace(document.rfind("<F6>"), std::string::npos, "<F6>none</F6></R></table>");
  const AnswerDocument answers(document);
  EXPECT_FALSE(TransformAlarmAuditXmlToDB(state, answers, protocolId));
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"TransformAlarmAuditXmlToDB:  Type mismatch"}));
  EXPECT_EQ(study.Rows("SELECT Item FROM tbl_Result"), (Rows{{"A - B"}}));
  EXPECT_EQ(DirtyIds("Answer-Tqvs"), (std::vector<std::uint32_t>{ids[1]}));
  EXPECT_NE(study.folder().ReadFile("Hotsync.txt").find("TransformAlarmAuditXmlToDB"),
            std::string::npos);
}

}  // namespace
}  // namespace ardeno::testing
