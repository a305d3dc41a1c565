// The answer import of one session: rows of tbl_Result and dirty flags.
#include <string>
#include <vector>

#include "studydb/database_handle.h"
#include "tests/upload/upload_fixture.h"
#include "upload/answer_import.h"

namespace ardeno::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class AnswerImportTest : public UploadTest {
 protected:
  // A document of answer records: key, item, result, F6 (the id of record i when empty).
  struct Answer {
    std::string key, item, result, f6 = "";
  };

  void SetUp() override {
    const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
    ids = AddDiaries("Answer-Tqvs", std::vector<Diary>(6, Diary{1, time, "", "", ""}));
  }

  std::string Document(const std::vector<Answer>& answers) const {
    std::string text = "<table name=\"Answer-Tqvs\" >";
    for (std::size_t i = 0; i < answers.size(); ++i) {
      const Answer& a = answers[i];
      text += "<R><F1>" + a.key + "</F1><F2> " + std::to_string(PalmTime(2004, 3, 5, 7, 0, 0) + i) +
              "</F2><F3></F3><F4>" + a.item + "</F4><F5>" + a.result + "</F5><F6>" +
              (a.f6.empty() ? " " + std::to_string(ids[i]) : a.f6) + "</F6></R>";
    }
    return text + "</table>";
  }

  std::vector<std::uint32_t> Ids(std::initializer_list<std::size_t> positions) const {
    std::vector<std::uint32_t> selected;
    for (std::size_t p : positions) selected.push_back(ids[p]);
    return selected;
  }

  std::vector<std::uint32_t> ids;
};

TEST_F(AnswerImportTest, StoresOnlyTheRecordsOfTheSessionAndClearsOnlyTheirFlags) {
  const AnswerDocument answers(Document({{"1", "a", "x"},
                                         {" 2 ", "  two words  ", " yes "},
                                         {"3", "c", "z"},
                                         {"0", "Alarm", "Fired"},
                                         {"2", "b", "no"},
                                         {"20", "d", "w"}}));
  EXPECT_TRUE(TransformResponseXmlToDB(state, answers, "2", 77));
  const std::string now = LocalNowText();
  EXPECT_EQ(Results(),
            (Rows{{"77", "2004-03-05 07:00:01", "two words", "yes", now, "True"},
                  {"77", "2004-03-05 07:00:04", "b", "no", now, "True"}}));
  EXPECT_EQ(DirtyIds("Answer-Tqvs"), Ids({0, 2, 3, 5}));

  // The audit entries are left to the audit import unless the key is "0" itself.
  EXPECT_TRUE(TransformResponseXmlToDB(state, answers, "0", 78));
  EXPECT_EQ(study.Rows("SELECT SessionID, Item FROM tbl_Result WHERE SessionID = 78"),
            (Rows{{"78", "Alarm"}}));
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(AnswerImportTest, EmptyDocumentLogsOncePerCall) {
  const AnswerDocument answers("");
  EXPECT_TRUE(TransformResponseXmlToDB(state, answers, "1", 5));
  EXPECT_TRUE(TransformResponseXmlToDB(state, answers, "2", 6));
  EXPECT_EQ(handheld.SyncLog(), std::vector<std::string>(4, "No Responses to upload"));
  EXPECT_TRUE(Results().empty());
}

TEST_F(AnswerImportTest, UnparsableDocumentIsAFailureSoTheSessionStaysDirty) {
  const AnswerDocument answers("<table><R><F1>1</F1></table>");
  EXPECT_FALSE(TransformResponseXmlToDB(state, answers, "1", 5));
  EXPECT_EQ(handheld.SyncLog(),
            std::vector<std::string>(2, "There was an error parsing incoming XML:12"));
  EXPECT_TRUE(dialogs.boxes().empty());
  EXPECT_EQ(DirtyIds("Answer-Tqvs"), ids);
}

TEST_F(AnswerImportTest, RunTimeErrorKeepsTheAnswersStoredBeforeIt) {
  std::string withoutKey = Document({{"1", "a", "x"}, {"2", "b", "y"}});
  withoutKey.insert(withoutKey.rfind("</table>"), "<R><F2> 0</F2></R><R><F1>1</F1></R>");
  struct Case {
    const char* name;
    std::string document;
    std::string box;
  } cases[] = {
      {"RecordIdNotANumber",
       Document({{"1", "a", "x"}, {"2", "b", "y"}, {"1", "c", "z", "12x"}, {"1", "d", "w"}}),
       "TransformResponseXmlToDB:  Type mismatch"},
      {"RecordWithoutSessionKey", withoutKey,
       "TransformResponseXmlToDB:  Object variable or With block variable not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    study.connection().Execute("DELETE FROM tbl_Result");
    dialogs.Clear();
    const AnswerDocument answers(c.document);
    EXPECT_FALSE(TransformResponseXmlToDB(state, answers, "1", 9));
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{c.box}));
    EXPECT_EQ(study.Rows("SELECT Item FROM tbl_Result"), (Rows{{"a"}}));
    EXPECT_EQ(DirtyIds("Answer-Tqvs"), Ids({1, 2, 3, 4, 5}));
  }
  const std::string hotSyncLog = study.folder().ReadFile("Hotsync.txt");
  EXPECT_NE(hotSyncLog.find("Function: TransformResponseXmlToDB at "), std::string::npos);
  EXPECT_NE(hotSyncLog.find("\r\nType mismatch\r\n Position -  0"), std::string::npos);
}

TEST_F(AnswerImportTest, EachCallOpensItsConnectionWithoutDerivingTheKeyAgain) {
  const AnswerDocument answers(Document({{"1", "a", "x"}, {"2", "b", "y"}}));
  const std::size_t derivations = studydb::KeyDerivationCount();
  EXPECT_TRUE(TransformResponseXmlToDB(state, answers, "1", 1));
  EXPECT_TRUE(TransformResponseXmlToDB(state, answers, "2", 2));
  EXPECT_EQ(studydb::KeyDerivationCount(), derivations);
  EXPECT_EQ(Results().size(), 2u);
}

}  // namespace
}  // namespace ardeno::testing
