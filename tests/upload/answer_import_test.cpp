// The answers of each session: rows of tbl_Result under their own session,
// texts as the handheld holds them, and the dirty flags.
#include <string>
#include <vector>

#include "tests/upload/upload_fixture.h"

namespace ardeno::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Uploads sessions together with their answers and checks that each answer lands under the session
// with the same key, with its text intact. ItemsBySession() joins results to sessions, so a test
// can name the session by its unique name and need not know the id the database chose. The dirty
// flags and the tally then tell which records were taken and which stay on the handheld.
class AnswerImportTest : public UploadTest {
 protected:
  AnswerImportTest() { AddHandheldProtocol(kProtocolSyncId); }

  // Ordering by ResultId shows the rows as they were numbered on insertion, which lets a test
  // check the order of import as well.
  Rows ItemsBySession() {
    return study.Rows(
        "SELECT s.UniqueName, r.Item, r.result FROM tbl_Result r JOIN tbl_DeviceSession s "
        "ON s.SessionID = r.SessionID ORDER BY r.ResultId");
  }
};

TEST_F(AnswerImportTest, EachSessionGetsTheAnswersOfItsKeyWithTextsTrimmedAtTheEnds) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"}, {2, time + 60, "QE", "", "Q-E"}});
  // The answer of session 2 comes first on the handheld but is stored last, since answers follow
  // the order of the sessions. Blanks go at the ends only: "  sleep  well " keeps its two inner
  // blanks.
  AddDiaries("Answer-Tqvs", {{2, time + 61, "", "  sleep  well ", " 7 "},
                             {1, time + 1, "", "mood", "it's café & <b> €"},
                             {1, time + 2, "", "code", "007"}});
  EXPECT_TRUE(Upload());
  EXPECT_EQ(ItemsBySession(), (Rows{{"20040305070000", "mood", "it's café & <b> €"},
                                    {"20040305070000", "code", "007"},
                                    {"20040305070100", "sleep  well", "7"}}));
  // A column that turned the text into a number would store 7 and lose the zeros of "007".
  EXPECT_EQ(study.Value("SELECT typeof(result) FROM tbl_Result WHERE Item = 'code'"), "text");
  EXPECT_TRUE(DirtyIds("Answer-Tqvs").empty());
  EXPECT_EQ(tally.stored.answers, 3u);
  EXPECT_TRUE(tally.Complete());
}

TEST_F(AnswerImportTest, WhatTheLogSaysOfDiaryDatabasesWithoutNewRecords) {
  struct Case {
    const char* name;
    bool records;  // the databases hold records, none of them new
    // Four stands for two messages, one for each database, written twice; records that are merely
    // not new give no message.
    std::size_t noDataLines;  // each line is logged for the Palm too, so twice
  } cases[] = {{"EmptyDatabases", false, 4}, {"NothingNew", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same handheld folder, so the lines of the first would otherwise be
    // counted in the second.
    handheld.ClearSyncLog();
    const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
    AddDiaries("Session-Tqvs", c.records ? std::vector<Diary>{{1, time, "QM", "", "Q-M", false}}
                                         : std::vector<Diary>{});
    AddDiaries("Answer-Tqvs", c.records ? std::vector<Diary>{{1, time, "", "a", "b", false}}
                                        : std::vector<Diary>{});
    EXPECT_TRUE(Upload());
    std::size_t noData = 0;
    for (const std::string& line : handheld.SyncLog()) {
      // Each comparison yields 0 or 1, so the sum counts the lines that match either message.
      noData += line == "No Responses to upload" || line == "No Sessions data to upload";
    }
    EXPECT_EQ(noData, c.noDataLines);
    EXPECT_TRUE(tally.Complete());
  }
  EXPECT_TRUE(Sessions().empty());
}

TEST_F(AnswerImportTest, AnswersWithoutANewSessionStayOnTheHandheld) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  // Key 9 matches no session, so its record must stay dirty while the answer of session 1 is
  // stored and cleared.
  const auto ids = AddDiaries("Answer-Tqvs", {{1, time + 1, "", "mood", "5"},
                                              {9, time + 2, "", "stray", "x"}});
  EXPECT_TRUE(Upload());
  EXPECT_EQ(DirtyIds("Answer-Tqvs"), (std::vector<std::uint32_t>{ids[1]}));
  EXPECT_FALSE(tally.Complete());
  EXPECT_EQ(tally.reasons, (std::vector<std::string>{
                               "answers whose session is not among the handheld's new sessions"}));
}

}  // namespace
}  // namespace ardeno::testing
