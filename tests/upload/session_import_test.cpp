// The session import: rows of tbl_DeviceSession, messages, dirty flags, each
// session stored whole with its answers, and the ledger that keeps a session
// from being stored twice.
#include <algorithm>
#include <string>
#include <vector>

#include "handheld/zone_bias.h"
#include "platform/palm_store.h"
#include "tests/upload/upload_fixture.h"

namespace ardeno::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Covers the path of a session from the handheld into tbl_DeviceSession and what remains when a
// step fails. A session and its answers are stored together or not at all, the records stored are
// noted in tbl_UploadLedger, and the dirty flags are cleared after that. The tests therefore
// compare three places after Upload(): the tables, the dirty flags and the tally. Triggers provoke
// the failures, and records written back as dirty stand for an upload that was cut short.
class SessionImportTest : public UploadTest {
 protected:
  SessionImportTest() { AddHandheldProtocol(kProtocolSyncId); }
};

TEST_F(SessionImportTest, UnknownQuestionnaireIsReportedAndItsSessionStaysDirty) {
  // The unknown questionnaire comes first, so the stored "Morning" session shows that the loop
  // goes on after it.
  const auto ids = AddDiaries("Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 0, 0), "QX", "", "Q-X"},
                                               {2, PalmTime(2004, 3, 5, 8, 0, 0), "QM", "", "Q-M"}});
  const auto answerIds = AddDiaries("Answer-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 0, 5), "", "a", "b"}});
  EXPECT_TRUE(Upload());
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{
                "Questionnaire QX not found in this Ardeno Desktop.  It is possible this "
                "questionnaire was loaded with another copy of Ardeno Desktop. SyncId: Q-X"}));
  EXPECT_EQ(study.Rows("SELECT UniqueName, SourceQuestionnaire FROM tbl_DeviceSession"),
            (Rows{{"20040305080000", "Morning"}}));
  EXPECT_EQ(DirtyIds("Session-Tqvs"), (std::vector<std::uint32_t>{ids[0]}));
  // The answer of the skipped session stays as well; without its session it would have no row to
  // belong to.
  EXPECT_EQ(DirtyIds("Answer-Tqvs"), answerIds);
  EXPECT_FALSE(tally.Complete());
  EXPECT_EQ(tally.Left().sessions, 1u);
  EXPECT_EQ(tally.Left().answers, 1u);
  EXPECT_EQ(tally.reasons,
            (std::vector<std::string>{"questionnaire QX not found in the study database"}));
}

TEST_F(SessionImportTest, QuestionnaireWithoutNameIsNamedByTheHandheldsIdentifier) {
  // The questionnaire is found by its sync id, but its name is empty, so the import falls back to
  // the identifier "Q17" from the handheld's record.
  study.AddQuestionnaire(protocolId, "", "Q-BLANK");
  AddDiaries("Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 0, 0), "Q17", "", "Q-BLANK"}});
  EXPECT_TRUE(Upload());
  EXPECT_EQ(study.Value("SELECT SourceQuestionnaire FROM tbl_DeviceSession"),
            "QuestionnaireId: Q17");
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(SessionImportTest, LastServerUpdateTimeIsTheLocalTimeTurnedToUtc) {
  const ScopedTimeZone newYork("EST5");  // five hours west of UTC, no daylight saving
  // Read after the zone is set, since the bias depends on it; the check below stops the test if
  // the zone did not take effect.
  state.zoneBias = GetZoneBias();
  ASSERT_EQ(state.zoneBias, 300);
  // The time of the diary is stored as the handheld shows it, 19:08:09, and is not shifted by the
  // bias; only the server's stamp is in UTC.
  AddDiaries("Session-Tqvs", {{1, PalmTime(2004, 3, 5, 19, 8, 9), "QM", "", "Q-M"}});
  EXPECT_TRUE(Upload());
  // The clock stands at 22:13:20 UTC, 17:13:20 in the zone.
  EXPECT_EQ(study.Rows("SELECT UniqueName, BeginTime, EndTime, LastServerUpdateTime "
                       "FROM tbl_DeviceSession"),
            (Rows{{"20040305190809", "2004-03-05 19:08:09", "2004-03-05 19:08:09",
                   "2023-11-14 22:13:20"}}));
}

// A refused session row ends the loop: the sessions before it are committed
// and cleared, it and the ones after stay dirty, and the box tells how far
// the import had come.
TEST_F(SessionImportTest, RefusedSessionRowStopsTheLoopAndKeepsWhatCameBefore) {
  // Refuses the "Evening" session alone, which is the second of three, so there is one session
  // before the failure and one after it.
  study.connection().Execute(
      "CREATE TRIGGER refuse_session BEFORE INSERT ON tbl_DeviceSession "
      "WHEN NEW.SourceQuestionnaire = 'Evening' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  const auto ids = AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"},
                                               {2, time + 60, "QE", "", "Q-E"},
                                               {3, time + 120, "QM", "", "Q-M"}});
  EXPECT_TRUE(Upload());
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"TransformSessionXmlToDB: Error refusedliLoc:7"}));
  // The failure is written to the log in the program folder as well as shown in the box.
  EXPECT_NE(study.folder().ReadFile("Hotsync.txt").find("TransformSessionXmlToDB"),
            std::string::npos);
  EXPECT_EQ(study.Rows("SELECT UniqueName FROM tbl_DeviceSession"), (Rows{{"20040305070000"}}));
  // The third session would have been accepted, yet it stays dirty because the loop ended before
  // it.
  EXPECT_EQ(DirtyIds("Session-Tqvs"), (std::vector<std::uint32_t>{ids[1], ids[2]}));
  EXPECT_EQ(tally.stored.sessions, 1u);
  EXPECT_EQ(tally.Left().sessions, 2u);
}

TEST_F(SessionImportTest, SessionWhoseAnswerFailsIsNotStoredAtAll) {
  // Refuses the second answer of session 1, at a point where the session's row and its first
  // answer have already been accepted.
  study.connection().Execute(
      "CREATE TRIGGER refuse_answer BEFORE INSERT ON tbl_Result WHEN NEW.Item = 'broken' "
      "BEGIN SELECT RAISE(ABORT, 'answer refused'); END");
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  const auto ids = AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"},
                                               {2, time + 60, "QE", "", "Q-E"}});
  const auto answerIds = AddDiaries("Answer-Tqvs", {{1, time + 1, "", "mood", "5"},
                                                    {1, time + 2, "", "broken", "x"},
                                                    {2, time + 61, "", "sleep", "7"}});
  EXPECT_TRUE(Upload());
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"TransformResponseXmlToDB:  answer refused"}));
  // "mood" is missing although no trigger refused it: it was undone with its session. Session 2 is
  // stored, so a refused answer, unlike a refused session row, does not end the loop.
  EXPECT_EQ(study.Rows("SELECT s.UniqueName, r.Item FROM tbl_Result r JOIN tbl_DeviceSession s "
                       "ON s.SessionID = r.SessionID"),
            (Rows{{"20040305070100", "sleep"}}));
  // One entry for session 2 and one for its answer; nothing of session 1 is left in the ledger, so
  // a later upload can try it again.
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_UploadLedger"), "2");
  EXPECT_EQ(DirtyIds("Session-Tqvs"), (std::vector<std::uint32_t>{ids[0]}));
  EXPECT_EQ(DirtyIds("Answer-Tqvs"), (std::vector<std::uint32_t>{answerIds[0], answerIds[1]}));
  EXPECT_EQ(tally.reasons, (std::vector<std::string>{"an answer could not be stored"}));
}

// Committed but not yet cleared, as after a crash between the two: the next
// upload stores nothing again and only clears the flags.
TEST_F(SessionImportTest, RecordsInTheLedgerAreOnlyCleared) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  const auto ids = AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  // With the session above, this gives one record of each kind, as the record with key 0 is an
  // audit entry; the ledger has to know all three.
  const auto answerIds = AddDiaries("Answer-Tqvs", {{1, time + 1, "", "mood", "5"},
                                                    {0, time - 5, "", "alarm", "fired"}});
  ASSERT_TRUE(Upload());
  const Rows sessions = Sessions();
  const Rows results = Results();
  // Dirty again with the very same bytes.
  platform::PalmStore store(handheld.path());
  for (const auto& [dbname, recordIds] :
       {std::pair{"Session-Tqvs", ids}, std::pair{"Answer-Tqvs", answerIds}}) {
    for (const std::uint32_t id : recordIds) {
      const platform::PalmRecord* record = store.Load(dbname)->Find(id);
      ASSERT_NE(record, nullptr);
      // Keeps the id and the bytes and sets only the dirty flag again. Other bytes would count as
      // new data, as the next test shows.
      store.WriteRecord(dbname, id, 0, platform::kRecordDirty, record->data);
    }
  }

  EXPECT_TRUE(Upload());
  // The full rows are compared, so a repeated row and a changed one would both be noticed.
  EXPECT_EQ(Sessions(), sessions);
  EXPECT_EQ(Results(), results);
  EXPECT_TRUE(DirtyIds("Session-Tqvs").empty());
  EXPECT_TRUE(DirtyIds("Answer-Tqvs").empty());
  // Records known to the ledger are counted apart from those stored in this run, and they leave
  // the upload complete.
  EXPECT_EQ(tally.alreadyStored.sessions, 1u);
  EXPECT_EQ(tally.alreadyStored.answers, 1u);
  EXPECT_EQ(tally.alreadyStored.auditEntries, 1u);
  EXPECT_EQ(tally.stored.sessions + tally.stored.answers + tally.stored.auditEntries, 0u);
  EXPECT_TRUE(tally.Complete());
}

// A unique id the handheld reuses for other content is new data.
TEST_F(SessionImportTest, ReusedRecordIdWithNewContentIsStoredAgain) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  const auto ids = AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  ASSERT_TRUE(Upload());
  // The id stays the same, but the time is an hour later and the questionnaire another, so the
  // ledger entry of the first upload must not match.
  platform::PalmStore(handheld.path())
      .WriteRecord("Session-Tqvs", ids[0], 0, platform::kRecordDirty,
                   DiaryRecord(1, time + 3600, "QE", "", "Q-E"));
  EXPECT_TRUE(Upload());
  EXPECT_EQ(study.Rows("SELECT UniqueName, SourceQuestionnaire FROM tbl_DeviceSession"),
            (Rows{{"20040305070000", "Morning"}, {"20040305080000", "Evening"}}));
  // The tally covers the second upload alone, hence 1 although the table now holds two sessions.
  EXPECT_EQ(tally.stored.sessions, 1u);
}

TEST_F(SessionImportTest, SessionIdsBeyondSixteenBitsAreOrdinary) {
  // The next id is 40001, above the signed 16-bit limit of 32767; the answer must be stored under
  // that id.
  study.Insert("INSERT INTO tbl_DeviceSession (SessionID, UniqueName) VALUES (40000, 'older')");
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  AddDiaries("Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  AddDiaries("Answer-Tqvs", {{1, time, "", "mood", "5"}});
  EXPECT_TRUE(Upload());
  EXPECT_EQ(study.Rows("SELECT SessionID, Item FROM tbl_Result"), (Rows{{"40001", "mood"}}));
  EXPECT_TRUE(DirtyIds("Session-Tqvs").empty());
  EXPECT_TRUE(dialogs.boxes().empty());
}

}  // namespace
}  // namespace ardeno::testing
