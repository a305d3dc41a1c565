// End-to-end HotSyncs of the upload's hard cases: deleted records, a damaged
// answer database, sessions sharing a key, texts with markup and accents, the
// summary line, and two conduits syncing into one study database at once.
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/palm_store.h"
#include "tests/e2e/hotsync_fixture.h"

namespace ardeno::testing {
namespace {

class UploadCasesTest : public EitherHotSyncTest {
 protected:
  // gtest builds a new fixture for each test, so each starts with a handheld that has the
  // participant's code and the protocol, and no diary records from another test.
  UploadCasesTest() {
    SetUser(kCode);
    AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  }

  // Rows come in the order they were stored. The inner join leaves out a session with no answers
  // and a result with no session, so a test that cares about those counts the table itself.
  Rows SessionsAndItems() {
    return study.Rows(
        "SELECT s.UniqueName, r.Item, r.result FROM tbl_Result r JOIN tbl_DeviceSession s "
        "ON s.SessionID = r.SessionID ORDER BY r.ResultId");
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(UploadCasesTest);

TEST_P(UploadCasesTest, DeletedRecordsAreNeverStoredAndNoLongerReadAsModified) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 30, 0);
  AddDiaries(handheld(), "Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  AddDiaries(handheld(), "Answer-Tqvs", {{1, time + 10, "", "mood", "calm"}});
  platform::PalmStore store(handheld());
  // Dirty as well as deleted: by the dirty flag alone these records would still be waiting for
  // upload.
  const std::uint8_t deletedDirty = platform::kRecordDirty | platform::kRecordDeleted;
  store.WriteRecord("Session-Tqvs", 0, 0, deletedDirty, DiaryRecord(2, time + 60, "QE", "", "Q-E"));
  // Its key is that of the live session 1, so nothing but the deleted flag keeps this answer out
  // of the database. The next record has key 0, which belongs to no session, and covers deleted
  // audit entries.
  store.WriteRecord("Answer-Tqvs", 0, 0, deletedDirty, DiaryRecord(1, time + 20, "", "gone", "x"));
  store.WriteRecord("Answer-Tqvs", 0, 0, deletedDirty, DiaryRecord(0, time, "", "alarm", "x"));

  // The second HotSync shows that the first left nothing behind to send: no row is doubled and no
  // deleted record turns up late.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // This status does not mean that the upload failed: the same runs log the upload's success, as
    // the last line of the test checks.
    EXPECT_EQ(HotSync().exitStatus, kHotSyncNotDone);
    EXPECT_EQ(SessionsAndItems(), (Rows{{"20040305073000", "mood", "calm"}}));
    EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession"), "1");
  }
  EXPECT_TRUE(DirtyIds(handheld(), "Session-Tqvs").empty());
  EXPECT_TRUE(DirtyIds(handheld(), "Answer-Tqvs").empty());
  // The deleted records are gone from the handheld and the live ones kept: sessions go from 2
  // records to 1, answers from 3 to 1.
  EXPECT_EQ(store.Load("Session-Tqvs")->database().records.size(), 1u);
  EXPECT_EQ(store.Load("Answer-Tqvs")->database().records.size(), 1u);
  EXPECT_NE(SyncLog().find("Success Uploading Ardeno Data to Desktop"), std::string::npos);
}

TEST_P(UploadCasesTest, DamagedAnswerDatabaseStopsTheUploadBeforeAnythingIsStored) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 30, 0);
  const auto sessionIds = AddDiaries(handheld(), "Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  AddDiaries(handheld(), "Answer-Tqvs", {{1, time + 10, "", "mood", "calm"}});
  platform::PalmStore(handheld()).Settle();
  // A Palm database header is 78 bytes long with the record count at its end, so at 40 bytes not
  // even the number of records can be read.
  std::filesystem::resize_file(handheld() / "Answer-Tqvs.pdb", 40);  // cut inside the header
  Answer("no");

  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
  // The session itself is readable, but stored now it would stand in the database without its
  // answers. It stays dirty on the handheld, as the next line checks, so a later HotSync can still
  // send it.
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession"), "0");
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs"), sessionIds);
  EXPECT_EQ(ParticipantStatus(), (Rows{{"Performed Sync", "True", "1"}}));
  // The update question is the only dialog: the damage is reported in the log and does not stop
  // the HotSync with a message of its own.
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{kUpdateQuestion}));
  const std::string log = SyncLog();
  EXPECT_EQ(log.find("Success Uploading"), std::string::npos) << log;
  EXPECT_NE(log.find("Nothing was uploaded: Answer-Tqvs cannot be read: "), std::string::npos)
      << log;
  // The one session is counted as left behind, while the answers are called unreadable; a count of
  // 0 would read as if there were none.
  EXPECT_NE(log.find("Upload summary: stored 0 sessions, 0 answers, 0 audit entries; already "
                     "stored 0 sessions, 0 answers, 0 audit entries; left on the handheld 1 "
                     "sessions, Answer-Tqvs cannot be read: records there not counted\n"),
            std::string::npos)
      << log;
}

TEST_P(UploadCasesTest, DamagedSessionDatabaseIsNamedNotCountedAsEmpty) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 30, 0);
  AddDiaries(handheld(), "Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  std::vector<Diary> answers;
  for (int a = 0; a < 100; ++a) {
    // One answer a second, from time + 1 to time + 100, all for the session whose database is then
    // cut.
    answers.push_back({1, time + 1 + static_cast<std::uint32_t>(a), "", "item", "answer"});
  }
  const auto answerIds = AddDiaries(handheld(), "Answer-Tqvs", answers);
  platform::PalmStore(handheld()).Settle();
  std::filesystem::resize_file(handheld() / "Session-Tqvs.pdb", 40);  // cut inside the header
  // Taken after the cut, to show below that the HotSync leaves the damaged file byte for byte as
  // it found it and does not put a new, empty one in its place.
  const std::string damaged = ReadFileText(handheld() / "Session-Tqvs.pdb");
  Answer("no");

  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_Result"), "0");
  EXPECT_EQ(DirtyIds(handheld(), "Answer-Tqvs"), answerIds);
  EXPECT_EQ(ReadFileText(handheld() / "Session-Tqvs.pdb"), damaged);
  // The mirror of the test above: here the sessions cannot be counted, and the 100 answers are
  // given as one figure together with audit entries.
  const std::string left =
      "left on the handheld Session-Tqvs cannot be read: records there not counted, 100 answers "
      "and audit entries\n";
  EXPECT_NE(SyncLog().find("; " + left), std::string::npos) << SyncLog();
  EXPECT_NE(result.err.find("left on the handheld: Session-Tqvs cannot be read"),
            std::string::npos)
      << result.err;
}

TEST_P(UploadCasesTest, SessionsSharingAKeyEachGetTheirOwnAnswers) {
  const std::uint32_t morning = PalmTime(2004, 3, 5, 7, 0, 0);
  const std::uint32_t evening = PalmTime(2004, 3, 5, 19, 0, 0);
  // The handheld's key counter restarted: both sessions carry key 5.
  AddDiaries(handheld(), "Session-Tqvs",
             {{5, evening, "QE", "", "Q-E"}, {5, morning, "QM", "", "Q-M"}});
  // An answer goes to the latest session that began before it: 07:00:10 and 07:00:20 to the
  // morning one, 19:00:10 to the evening one. The one at 06:59:30 is earlier than both and goes to
  // the first session, so it is not lost.
  AddDiaries(handheld(), "Answer-Tqvs",
             {{5, morning + 10, "", "mood", "calm"},
              {5, evening + 10, "", "sleep", "7"},
              {5, morning + 20, "", "energy", "low"},
              {5, morning - 30, "", "early", "before both"}});
  const std::filesystem::path progress = ProgramFolder() / "progress.txt";
  SetEnvironment("ARDENO_PROGRESS_FILE", progress.string());

  EXPECT_EQ(HotSync().exitStatus, kHotSyncNotDone);
  // Both sessions are counted although they share a key.
  EXPECT_NE(ReadFileText(progress).find("Uploading sessions 2 2\n"), std::string::npos)
      << ReadFileText(progress);
  EXPECT_EQ(study.Rows("SELECT s.UniqueName, r.Item FROM tbl_Result r JOIN tbl_DeviceSession s "
                       "ON s.SessionID = r.SessionID ORDER BY s.UniqueName, r.Item"),
            (Rows{{"20040305070000", "early"},
                  {"20040305070000", "energy"},
                  {"20040305070000", "mood"},
                  {"20040305190000", "sleep"}}));
  EXPECT_TRUE(DirtyIds(handheld(), "Answer-Tqvs").empty());
}

TEST_P(UploadCasesTest, TextsAreStoredAsTheHandheldHoldsThem) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  AddDiaries(handheld(), "Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  // Each text would change under one kind of mishandling: the apostrophe breaks a statement put
  // together by hand, the ampersand and angle bracket show any escaping, 007 would become 7 if
  // stored as a number, and %3C would become an angle bracket if decoded.
  const std::vector<std::pair<std::string, std::string>> texts{
      {"it's", "café & <b>"}, {"\"quoted\" > 5", "€ 100 naïve"}, {"code", "007"}, {"pct", "%3C"}};
  std::vector<Diary> answers;
  for (const auto& [item, value] : texts) answers.push_back({1, time + 1, "", item, value});
  answers.push_back({0, time, "", "alarm ü", "fired & <ok>"});
  AddDiaries(handheld(), "Answer-Tqvs", answers);

  EXPECT_EQ(HotSync().exitStatus, kHotSyncNotDone);
  Rows expected;
  for (const auto& [item, value] : texts) expected.push_back({item, value, "text"});
  // The entry with key 0 is written last but stored first. Its two texts are joined by " - " as
  // the item, and its time, 2004-03-05 07:00:00, becomes the result as 03/05/04 07:00:00.
  expected.insert(expected.begin(), {"alarm ü - fired & <ok>", "03/05/04 07:00:00", "text"});
  // The two kinds of database name the function differently, but both must answer "text", which
  // shows that 007 was not turned into a number.
  const std::string storage = OnServer() ? "pg_typeof(result)::text" : "typeof(result)";
  EXPECT_EQ(study.Rows("SELECT Item, result, " + storage + " FROM tbl_Result ORDER BY ResultId"),
            expected);
}

TEST_P(UploadCasesTest, AnAnswerLongerThanTheRecordReaderTakesIsShortenedAndLogged) {
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 0, 0);
  AddDiaries(handheld(), "Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  // Of the 40000 characters 32767 are kept, the largest signed 16-bit number, and 7233 are
  // dropped. The short answer after it shows that the cut does not spill into the next record.
  AddDiaries(handheld(), "Answer-Tqvs",
             {{1, time + 1, "", "diary", std::string(40000, 'w')},
              {1, time + 2, "", "mood", "ok"}});

  EXPECT_EQ(HotSync().exitStatus, kHotSyncNotDone);
  EXPECT_EQ(study.Rows("SELECT Item, LENGTH(result) FROM tbl_Result ORDER BY ResultId"),
            (Rows{{"diary", "32767"}, {"mood", "2"}}));
  const std::string log = SyncLog();
  EXPECT_NE(log.find("(item diary) has 40000 characters; the first 32767 are stored"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("(item mood)"), std::string::npos) << log;
}

TEST_P(UploadCasesTest, TwoConduitsSyncTwoHandheldsIntoOneDatabaseAtOnce) {
  constexpr const char* kOtherCode = "P043";
  study.AddParticipant(kOtherCode, protocolId);
  TemporaryHandheld other;
  ASSERT_EQ(Ardeno({"handheld", "setting", other.path().string(), "Personalization-Tqvs", "USER",
                    kOtherCode})
                .exitStatus,
            0);
  AddHandheldProtocol(other.path(), "Mood Study", "SYNC-1");
  constexpr int kSessions = 150;
  constexpr int kAnswers = 10;
  // Both handhelds get a diary of the same size, 150 sessions of 10 answers, so each participant
  // must end up with 1500 answers.
  for (const std::filesystem::path& folder : {handheld(), other.path()}) {
    AddDiary(folder, kSessions, kAnswers);
  }

  // Each result is written by one thread only and read after both joins, so no lock is needed.
  ProcessResult first;
  ProcessResult second;
  std::thread one([&] { first = HotSync(); });
  std::thread two([&] { second = Ardeno({"hotsync", other.path().string()}); });
  one.join();
  two.join();
  EXPECT_EQ(first.exitStatus, kHotSyncNotDone) << first.err;
  EXPECT_EQ(second.exitStatus, kHotSyncNotDone) << second.err;
  for (const char* code : {kCode, kOtherCode}) {
    SCOPED_TRACE(code);
    // Counted for each participant, not in total, so that rows lost by one conduit cannot be
    // hidden by rows stored twice, or under the wrong code, by the other.
    EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession WHERE ParticipantCode = ?",
                          {code}),
              std::to_string(kSessions));
    EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_Result r JOIN tbl_DeviceSession s ON "
                          "s.SessionID = r.SessionID WHERE s.ParticipantCode = ?",
                          {code}),
              std::to_string(kSessions * kAnswers));
  }
  EXPECT_TRUE(DirtyIds(other.path(), "Answer-Tqvs").empty());
  EXPECT_TRUE(DirtyIds(handheld(), "Answer-Tqvs").empty());
}

}  // namespace
}  // namespace ardeno::testing
