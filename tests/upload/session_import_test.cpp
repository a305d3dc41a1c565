// The session import: rows of tbl_DeviceSession, messages and dirty flags.
#include <algorithm>
#include <string>
#include <vector>

#include "handheld/zone_bias.h"
#include "tests/upload/upload_fixture.h"
#include "upload/session_import.h"

namespace ardeno::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class SessionImportTest : public UploadTest {
 protected:
  // The plain export of the dirty records of dbname, as the upload driver hands it on.
  std::string Export(const std::string& dbname) {
    return state.util().PalmDB2XML(dbname, 1, 0, true, false);
  }

  bool Import(const std::string& sessions, const std::string& answers = "") {
    const AnswerDocument answerDocument(answers);
    return TransformSessionXmlToDB(state, sessions, answerDocument, protocolId);
  }

  static std::string Record(const std::string& key, std::uint32_t time, const std::string& f3,
                            const std::string& f5, const std::string& f6) {
    return "<R><F1> " + key + "</F1><F2> " + std::to_string(time) + "</F2><F3>" + f3 +
           "</F3><F4></F4><F5>" + f5 + "</F5><F6>" + f6 + "</F6></R>";
  }
};

TEST_F(SessionImportTest, UnknownQuestionnaireIsReportedAndItsSessionStaysDirty) {
  const auto ids = AddDiaries("Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 0, 0), "QX", "", "Q-X"},
                                               {2, PalmTime(2004, 3, 5, 8, 0, 0), "QM", "", "Q-M"}});
  EXPECT_TRUE(Import(Export("Session-Tqvs")));
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{
                "Questionnaire QX not found in this Ardeno Desktop.  It is possible this "
                "questionnaire was loaded with another copy of Ardeno Desktop. SyncId: Q-X"}));
  EXPECT_EQ(study.Rows("SELECT UniqueName, SourceQuestionnaire FROM tbl_DeviceSession"),
            (Rows{{"20040305080000", "Morning"}}));
  EXPECT_EQ(DirtyIds("Session-Tqvs"), (std::vector<std::uint32_t>{ids[0]}));
}

TEST_F(SessionImportTest, QuestionnaireWithoutNameIsNamedByTheHandheldsIdentifier) {
  study.AddQuestionnaire(protocolId, "", "Q-BLANK");
  AddDiaries("Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 0, 0), "Q17", "", "Q-BLANK"}});
  EXPECT_TRUE(Import(Export("Session-Tqvs")));
  EXPECT_EQ(study.Value("SELECT SourceQuestionnaire FROM tbl_DeviceSession"),
            "QuestionnaireId: Q17");
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(SessionImportTest, LastServerUpdateTimeIsTheLocalTimeTurnedToUtc) {
  const ScopedTimeZone newYork("EST5");  // five hours west of UTC, no daylight saving
  state.zoneBias = GetZoneBias();
  ASSERT_EQ(state.zoneBias, 300);
  AddDiaries("Session-Tqvs", {{1, PalmTime(2004, 3, 5, 19, 8, 9), "QM", "", "Q-M"}});
  EXPECT_TRUE(Import(Export("Session-Tqvs")));
  // The clock stands at 22:13:20 UTC, 17:13:20 in the zone.
  EXPECT_EQ(study.Rows("SELECT UniqueName, BeginTime, EndTime, LastServerUpdateTime "
                       "FROM tbl_DeviceSession"),
            (Rows{{"20040305190809", "2004-03-05 19:08:09", "2004-03-05 19:08:09",
                   "2023-11-14 22:13:20"}}));
}

TEST_F(SessionImportTest, DocumentsWithoutSessions) {
  EXPECT_TRUE(Import(""));
  EXPECT_EQ(handheld.SyncLog(), (std::vector<std::string>{"No Sessions data to upload",
                                                          "No Sessions data to upload"}));
  handheld.ClearSyncLog();

  // A table without rows: nothing logged, no dirty-flag call (it would report
  // the missing database).
  EXPECT_TRUE(Import("<table name=\"Session-Tqvs\" ></table>"));
  EXPECT_TRUE(handheld.SyncLog().empty());
  EXPECT_TRUE(dialogs.boxes().empty());
  EXPECT_TRUE(Sessions().empty());
}

TEST_F(SessionImportTest, MalformedDocumentIsLoggedWithTheParsersReason) {
  EXPECT_FALSE(Import("<table><R>"));
  EXPECT_EQ(handheld.SyncLog(),
            (std::vector<std::string>{"There was an error parsing incoming XML:13",
                                      "There was an error parsing incoming XML:13"}));
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(study.folder().path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("AppLog-", 0) != 0) continue;
    const std::string text = study.folder().ReadFile(name);
    EXPECT_EQ(text.rfind("ERROR ****** ", 0), 0u) << text;
    EXPECT_NE(text.find(" : <table><R>\r\n"), std::string::npos) << text;
    found = true;
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(Sessions().empty());
}

TEST_F(SessionImportTest, RunTimeErrorKeepsEarlierSessionsAndClearsTheirFlags) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  const auto ids = AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"},
                                               {2, time, "QE", "", "Q-E"},
                                               {3, time, "QE", "", "Q-E"}});
  const std::string document = "<table name=\"Session-Tqvs\" >" +
                               Record("1", time, "QM", "Q-M", std::to_string(ids[0])) +
                               Record("2", time, "QE", "Q-E", "not a number") +
                               Record("3", time, "QE", "Q-E", std::to_string(ids[2])) +
                               "</table>";
  EXPECT_FALSE(Import(document));
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"TransformSessionXmlToDB: Error Type mismatchliLoc:6"}));
  EXPECT_NE(study.folder().ReadFile("Hotsync.txt").find("TransformSessionXmlToDB"),
            std::string::npos);
  EXPECT_EQ(study.Rows("SELECT SourceQuestionnaire FROM tbl_DeviceSession"),
            (Rows{{"Morning"}}));
  EXPECT_EQ(DirtyIds("Session-Tqvs"), (std::vector<std::uint32_t>{ids[1], ids[2]}));
}

// The box of a run-time error tells how far the import had come.
TEST_F(SessionImportTest, RunTimeErrorNamesThePlaceReached) {
  study.connection().Execute(
      "CREATE TRIGGER refuse_session BEFORE INSERT ON tbl_DeviceSession "
      "WHEN NEW.SourceQuestionnaire = 'Evening' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  const auto ids = AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  const std::string good = Record("1", time, "QM", "Q-M", std::to_string(ids[0]));
  const std::string f2 = "<F2> " + std::to_string(time) + "</F2>";
  struct Case {
    const char* name;
    std::string records;
    const char* box;
  } cases[] = {
      {"FirstRecordWithoutKey", "<R>" + f2 + "</R>",
       "TransformSessionXmlToDB: Error Object variable or With block variable not setliLoc:3"},
      {"NoQuestionnaireField", "<R><F1>1</F1>" + f2 + "<F5>Q-M</F5><F6>1</F6></R>",
       "TransformSessionXmlToDB: Error Object variable or With block variable not setliLoc:4"},
      {"RowRefused", Record("2", time, "QE", "Q-E", "2"),
       "TransformSessionXmlToDB: Error refusedliLoc:7"},
      {"LaterRecordWithoutKey", good + "<R>" + f2 + "</R>",
       "TransformSessionXmlToDB: Error Object variable or With block variable not setliLoc:9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.Clear();
    EXPECT_FALSE(Import("<table name=\"Session-Tqvs\" >" + c.records + "</table>"));
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{c.box}));
  }
}

TEST_F(SessionImportTest, SessionWhoseAnswersFailStaysDirtyButKeepsItsRow) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  const auto ids = AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"},
                                               {2, time, "QE", "", "Q-E"}});
  const auto answerIds = AddDiaries("Answer-Tqvs", {{1, time, "", "mood", "5"},
                                                    {2, time, "", "sleep", "7"}});
  const std::string answers = "<table name=\"Answer-Tqvs\" >" +
                              Record("1", time, "", "5", std::to_string(answerIds[0])) +
                              Record("2", time, "", "7", "x") + "</table>";
  EXPECT_TRUE(Import(Export("Session-Tqvs"), answers));
  EXPECT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(DirtyIds("Session-Tqvs"), (std::vector<std::uint32_t>{ids[1]}));
  EXPECT_EQ(DirtyIds("Answer-Tqvs"), (std::vector<std::uint32_t>{answerIds[1]}));
}

TEST_F(SessionImportTest, UnparsableAnswerDocumentLeavesEverySessionDirty) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  const auto ids = AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"},
                                               {2, time, "QE", "", "Q-E"}});
  EXPECT_TRUE(Import(Export("Session-Tqvs"), "<table><R><F1>1</F1>"));
  EXPECT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(DirtyIds("Session-Tqvs"), ids);
  const auto log = handheld.SyncLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "There was an error parsing incoming XML:12"), 4);
}

TEST_F(SessionImportTest, SessionIdsBeyondSixteenBitsAreOrdinary) {
  study.Insert("INSERT INTO tbl_DeviceSession (SessionID, UniqueName) VALUES (40000, 'older')");
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  AddDiaries("Answer-Tqvs", {{1, time, "", "mood", "5"}});
  EXPECT_TRUE(Import(Export("Session-Tqvs"), Export("Answer-Tqvs")));
  EXPECT_EQ(study.Rows("SELECT SessionID, Item FROM tbl_Result"), (Rows{{"40001", "mood"}}));
  EXPECT_TRUE(DirtyIds("Session-Tqvs").empty());
  EXPECT_TRUE(dialogs.boxes().empty());
}

}  // namespace
}  // namespace ardeno::testing
