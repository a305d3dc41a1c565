// A HotSync through the real toolbox and conduit: the HotSync manager stand-in
// runs ardenosync from a program folder that holds the keyed study database,
// on a handheld folder filled through the store.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/palm_store.h"
#include "tests/e2e/hotsync_fixture.h"
#include "tests/support/refusing_trigger.h"

namespace ardeno::testing {
namespace {

using SyncUploadTest = EitherHotSyncTest;
// Each test in this suite runs once per kind of study database. OnServer() tells the two apart
// where they need different set-up or where a case makes sense on only one of them.
ARDENO_ON_BOTH_SERVER_KINDS(SyncUploadTest);

TEST_P(SyncUploadTest, UploadsTheDiaryAndASecondHotSyncFindsNothingNew) {
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  const std::uint32_t morning = PalmTime(2004, 3, 5, 7, 30, 0);
  const std::uint32_t evening = PalmTime(2004, 3, 5, 19, 8, 9);
  AddDiaries(handheld(), "Session-Tqvs",
             {{1, morning, "QM", "", "Q-M"}, {2, evening, "QE", "", "Q-E"}});
  AddDiaries(handheld(), "Answer-Tqvs",
             {{0, PalmTime(2004, 3, 5, 7, 0, 0), "", "Alarm 1", "Fired"},
              {1, morning + 10, "", "mood", "calm"},
              {2, evening + 5, "", "sleep", "7"},
              {1, morning + 20, "", "energy", "low"}});

  const ProcessResult first = HotSync();
  EXPECT_EQ(first.exitStatus, kHotSyncNotDone) << first.err;
  // The upload shows nothing; the protocol update stage follows without a question.
  const std::string protocolStageBox = NoProtocolDocumentBox();
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{protocolStageBox}));

  const std::string id = std::to_string(protocolId);
  const Rows sessions{{"1", id, "200435700", "2004-03-05 07:00:00", "2004-03-05 07:00:00", kCode,
                       "Alarm Audit", kAccount, "True"},
                      {"2", id, "20040305073000", "2004-03-05 07:30:00", "2004-03-05 07:30:00",
                       kCode, "Morning", kAccount, "True"},
                      {"3", id, "20040305190809", "2004-03-05 19:08:09", "2004-03-05 19:08:09",
                       kCode, "Evening", kAccount, "True"}};
  const Rows results{{"1", "2004-03-05 07:00:00", "Alarm 1 - Fired", "03/05/04 07:00:00", "True"},
                     {"2", "2004-03-05 07:30:10", "mood", "calm", "True"},
                     {"2", "2004-03-05 07:30:20", "energy", "low", "True"},
                     {"3", "2004-03-05 19:08:14", "sleep", "7", "True"}};
  EXPECT_EQ(Sessions(), sessions);
  EXPECT_EQ(Results(), results);
  EXPECT_TRUE(DirtyIds(handheld(), "Session-Tqvs").empty());
  EXPECT_TRUE(DirtyIds(handheld(), "Answer-Tqvs").empty());
  EXPECT_EQ(ParticipantStatus(), (Rows{{"Uploaded Data", "True", "1"}}));
  EXPECT_NE(first.out.find("Success Uploading Ardeno Data to Desktop"), std::string::npos)
      << first.out;

  const ProcessResult second = HotSync();
  EXPECT_EQ(second.exitStatus, kHotSyncNotDone) << second.err;
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{protocolStageBox, protocolStageBox}));
  EXPECT_EQ(Sessions(), sessions);
  EXPECT_EQ(Results(), results);
  EXPECT_EQ(ParticipantStatus(), (Rows{{"Uploaded Data", "True", "1"}}));
}

TEST_P(SyncUploadTest, EmptyParticipantCodeEndsTheRunSilently) {
  SetUser("");
  // Without a participant code the study database is not even opened.
  fs::remove(study.DatabasePath());
  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
  EXPECT_EQ(DialogLog(), "");
  // Hotsync.txt is where a failed opening of the database leaves its trace, as the wrong password
  // test shows. With the file deleted, an attempt to open it would show up here or in the dialog
  // log.
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Hotsync.txt"));
}

TEST_P(SyncUploadTest, UnknownParticipantIsToldToCheckTheHandheldsSettings) {
  // The blanks around the code must be trimmed before the lookup: the message below names NOBODY
  // without them.
  SetUser("  NOBODY  ");
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  AddDiaries(handheld(), "Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "", "Q-M"}});

  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
  // The whole log is compared, not just the text, so this also proves that it was the only box and
  // that no update question followed.
  EXPECT_EQ(DialogLog(),
            "{\"text\": \"Could not find Active Account for this participant :NOBODY. Please "
            "verify Participant Id under settings on Palm \", \"buttons\": \"ok\", \"title\": "
            "\"\", \"answer\": \"ok\"}\n");
  EXPECT_TRUE(Sessions().empty());
  // The diary must stay marked, so that it can still be uploaded once the code on the handheld is
  // corrected.
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs").size(), 1u);
  EXPECT_EQ(ParticipantStatus(), (Rows{{"NULL", "False", "0"}}));
}

TEST_P(SyncUploadTest, WrongPasswordEndsThroughTheDriversErrorPath) {
  constexpr const char* kWrongPassword = "Wrong#Secret99";
  // The engine's own words: the file's key does not open it; the server's user is refused.
  std::string refusal = "not a database";
  if (OnServer()) {
    const std::optional<std::string> user = TestServerPasswordUser();
    if (!user) GTEST_SKIP() << "the test server names no user that must give a password";
    ASSERT_EQ(study.Value("SELECT count(*) FROM pg_authid WHERE rolname = ? AND rolcanlogin "
                          "AND rolpassword LIKE 'SCRAM-SHA-256$%'",
                          {*user}),
              "1");
    SetEnvironment("ARDENO_DATABASE_URL", study.DatabaseAddress() + " user=" + *user);
    refusal = "password authentication failed for user \"" + *user + "\"";
  }
  SetEnvironment("ARDENO_DATABASE_PASSWORD", kWrongPassword);
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");

  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, 4);
  const std::vector<std::string> boxes = DialogTexts();
  ASSERT_EQ(boxes.size(), 1u) << DialogLog();
  // The dialog log holds the box as a JSON string, its quotes escaped.
  std::string box = boxes[0];
  for (auto at = box.find("\\\""); at != std::string::npos; at = box.find("\\\"", at + 1)) {
    box.erase(at, 1);
  }
  EXPECT_TRUE(box.ends_with(refusal)) << box;
  const std::string hotSyncLog = ReadFileText(ProgramFolder() / "Hotsync.txt");
  EXPECT_NE(hotSyncLog.find("Hotsync:  Function: LocalDBSync at "), std::string::npos);
  EXPECT_NE(hotSyncLog.find("\r\n" + box + "\r\n Position -  0\r\n"), std::string::npos)
      << hotSyncLog;

  std::string everything = result.out + result.err + DialogLog() + SyncLog();
  for (const auto& entry : fs::directory_iterator(ProgramFolder())) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".txt") || name.ends_with(".xml")) everything += ReadFileText(entry.path());
  }
  EXPECT_EQ(everything.find(kWrongPassword), std::string::npos);
  EXPECT_EQ(everything.find(StudyFixture::kPassword), std::string::npos);
}

TEST_P(SyncUploadTest, UnknownProtocolIsReportedAndTheUpdateQuestionAsked) {
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Other Study", "SYNC-ELSEWHERE");
  AddDiaries(handheld(), "Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "", "Q-M"}});
  // The answer has to be set before the run, because the question comes up while HotSync() is
  // still working.
  Answer("no");

  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
  // Both boxes are compared as one text, which fixes their order: first the upload's refusal, then
  // the question of the update stage.
  EXPECT_EQ(DialogLog(),
            "{\"text\": \"Could not find Protocol Id for Other Study in the Ardeno Desktop and "
            "cannot process the data upload \", \"buttons\": \"ok\", \"title\": \"\", "
            "\"answer\": \"ok\"}\n"
            "{\"text\": \"" +
                std::string(kUpdateQuestion) +
                "\", \"buttons\": \"yesnocancel\", \"title\": \"\", \"answer\": \"no\"}\n");
  EXPECT_TRUE(Sessions().empty());
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs").size(), 1u);
  // "Performed Sync" instead of "Uploaded Data" records that the participant was found and the run
  // took place, but that the diary was not taken over.
  EXPECT_EQ(ParticipantStatus(), (Rows{{"Performed Sync", "True", "1"}}));
  EXPECT_EQ(result.out.find("Success Uploading"), std::string::npos);
}

TEST_P(SyncUploadTest, SessionOfAnUnknownQuestionnaireStaysOnTheHandheld) {
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  // The unknown questionnaire comes first on purpose: the session after it must still be stored.
  // The returned ids keep the order of the records, so ids[0] is the one that stays behind.
  const auto ids = AddDiaries(handheld(), "Session-Tqvs",
                              {{1, PalmTime(2004, 3, 5, 7, 30, 0), "QX", "", "Q-GONE"},
                               {2, PalmTime(2004, 3, 5, 8, 30, 0), "QM", "", "Q-M"}});

  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
  EXPECT_EQ(UploadBoxes(),
            (std::vector<std::string>{
                "Questionnaire QX not found in this Ardeno Desktop.  It is possible this "
                "questionnaire was loaded with another copy of Ardeno Desktop. SyncId: Q-GONE"}));
  EXPECT_EQ(study.Rows("SELECT UniqueName, SourceQuestionnaire FROM tbl_DeviceSession"),
            (Rows{{"20040305083000", "Morning"}}));
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs"), (std::vector<std::uint32_t>{ids[0]}));
  // Something stays behind: no success is claimed, and the sync log says what and why.
  EXPECT_EQ(ParticipantStatus(), (Rows{{"Performed Sync", "True", "1"}}));
  EXPECT_EQ(result.out.find("Success Uploading"), std::string::npos) << result.out;
  EXPECT_NE(SyncLog().find("Left on the handheld for the next HotSync: 1 sessions, 0 answers, 0 "
                           "audit entries (questionnaire QX not found in the study database)"),
            std::string::npos)
      << SyncLog();
}

// Each row of the study database as "questionnaire|item", sorted.
std::vector<std::string> StoredItems(StudyFixture& study) {
  std::vector<std::string> items;
  for (const auto& row : study.Rows("SELECT s.SourceQuestionnaire, r.Item FROM tbl_Result r "
                                    "JOIN tbl_DeviceSession s ON s.SessionID = r.SessionID")) {
    items.push_back(row[0] + "|" + row[1]);
  }
  std::sort(items.begin(), items.end());
  return items;
}

// A session row or a part of the alarm audit the study database refuses: the
// file refuses it as it is written, the server as the units are committed.
// Either way the box names the import, the refused unit stays dirty whole, the
// rest is stored, and the next HotSync stores what was left.
TEST_P(SyncUploadTest, ARefusedSessionOrAuditUnitIsToldAndStaysDirtyWhole) {
  const struct {
    const char* name;
    const char* table;
    const char* condition;
    const char* box;
    const char* left;
    std::vector<std::string> stored;
  } cases[] = {
      {"audit entry", "tbl_Result", "NEW.Item = 'C - D'",
       "TransformAlarmAuditXmlToDB:  refused here", "0 sessions, 0 answers, 2 audit entries",
       {"Evening|sleep", "Morning|mood"}},
      {"audit session", "tbl_DeviceSession", "NEW.SourceQuestionnaire = 'Alarm Audit'",
       "CreateSessionRecordForAlarmAudit:  refused here",
       "0 sessions, 0 answers, 2 audit entries", {"Evening|sleep", "Morning|mood"}},
      {"session", "tbl_DeviceSession", "NEW.SourceQuestionnaire = 'Evening'",
       "TransformSessionXmlToDB: Error refused hereliLoc:7",
       "1 sessions, 1 answers, 0 audit entries",
       {"Alarm Audit|A - B", "Alarm Audit|C - D", "Morning|mood"}},
  };
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  const std::vector<std::string> everything{"Alarm Audit|A - B", "Alarm Audit|C - D",
                                            "Evening|sleep", "Morning|mood"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* table : {"tbl_Result", "tbl_DeviceSession", "tbl_UploadLedger"}) {
      study.connection().Execute(std::string("DELETE FROM ") + table);
    }
    platform::PalmStore store(handheld());
    for (const char* name : {"Session-Tqvs", "Answer-Tqvs"}) {
      if (store.Exists(name)) store.Remove(name);
    }
    fs::remove(DialogLogPath());
    fs::remove(handheld() / "sync.log");
    const std::uint32_t time = PalmTime(2004, 3, 5, 7, 30, 0);
    const auto sessionIds =
        AddDiaries(handheld(), "Session-Tqvs",
                   {{1, time, "QM", "", "Q-M"}, {2, time + 60, "QE", "", "Q-E"}});
    const auto answerIds = AddDiaries(handheld(), "Answer-Tqvs",
                                      {{0, time - 600, "", "A", "B"},
                                       {0, time - 599, "", "C", "D"},
                                       {1, time + 1, "", "mood", "calm"},
                                       {2, time + 61, "", "sleep", "7"}});
    RefuseRows(study, "INSERT", c.table, c.condition, "refused here");

    const ProcessResult refused = HotSync();
    EXPECT_EQ(refused.exitStatus, kHotSyncNotDone) << refused.err;
    EXPECT_EQ(UploadBoxes(), (std::vector<std::string>{c.box}));
    EXPECT_EQ(StoredItems(study), c.stored);
    const bool audit = c.left[0] == '0';
    using Ids = std::vector<std::uint32_t>;
    const Ids dirtySessions = audit ? Ids{} : Ids{sessionIds[1]};
    const Ids dirtyAnswers = audit ? Ids{answerIds[0], answerIds[1]} : Ids{answerIds[3]};
    EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs"), dirtySessions);
    EXPECT_EQ(DirtyIds(handheld(), "Answer-Tqvs"), dirtyAnswers);
    EXPECT_NE(SyncLog().find(std::string("left on the handheld ") + c.left), std::string::npos)
        << SyncLog();
    EXPECT_EQ(refused.out.find("Success Uploading"), std::string::npos) << refused.out;

    StopRefusingRows(study, c.table);
    EXPECT_EQ(HotSync().exitStatus, kHotSyncNotDone);
    EXPECT_EQ(StoredItems(study), everything);
    EXPECT_TRUE(DirtyIds(handheld(), "Session-Tqvs").empty());
    EXPECT_TRUE(DirtyIds(handheld(), "Answer-Tqvs").empty());
  }
}

// One commit of more units than the server takes in one go (its pipeline sends
// them in chunks), refused in a later chunk: the refused session stays dirty
// whole and every other one is stored once, on both kinds.
TEST_P(SyncUploadTest, ARefusalLateInAThreeHundredSessionCommitLeavesOnlyItsSession) {
  constexpr int kSessions = 300;
  constexpr int kRefused = 289;
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  std::vector<Diary> sessions;
  std::vector<Diary> answers;
  for (int s = 0; s < kSessions; ++s) {
    const std::uint32_t begin = PalmTime(2004, 3, 1, 0, 0, 0) + static_cast<std::uint32_t>(s) * 600;
    const auto key = static_cast<std::int16_t>(s + 1);
    sessions.push_back({key, begin, "QM", "", "Q-M"});
    answers.push_back({key, begin + 1, "", "s" + std::to_string(s), "calm"});
  }
  const auto sessionIds = AddDiaries(handheld(), "Session-Tqvs", sessions);
  const auto answerIds = AddDiaries(handheld(), "Answer-Tqvs", answers);
  RefuseRows(study, "INSERT", "tbl_Result", "NEW.Item = 's" + std::to_string(kRefused) + "'",
             "refused late");

  EXPECT_EQ(HotSync().exitStatus, kHotSyncNotDone);
  EXPECT_EQ(UploadBoxes(), (std::vector<std::string>{"TransformResponseXmlToDB:  refused late"}));
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession"), std::to_string(kSessions - 1));
  EXPECT_EQ(study.Value("SELECT count(DISTINCT Item) FROM tbl_Result"),
            std::to_string(kSessions - 1));
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_Result WHERE Item = 's" +
                        std::to_string(kRefused) + "'"),
            "0");
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs"),
            (std::vector<std::uint32_t>{sessionIds[kRefused]}));
  EXPECT_EQ(DirtyIds(handheld(), "Answer-Tqvs"), (std::vector<std::uint32_t>{answerIds[kRefused]}));
  EXPECT_NE(SyncLog().find("Upload summary: stored 299 sessions, 299 answers, 0 audit entries; "
                           "already stored 0 sessions, 0 answers, 0 audit entries; left on the "
                           "handheld 1 sessions, 1 answers, 0 audit entries"),
            std::string::npos)
      << SyncLog();
}

// A commit the server refuses for another reason than a lost connection (a
// check deferred to the commit): the sync log says the study database could
// not commit, nothing is stored, every record stays dirty, and the protocol
// stage runs after the upload as ever.
using ServerSyncUploadTest = EitherHotSyncTest;
INSTANTIATE_TEST_SUITE_P(, ServerSyncUploadTest,
                         ::testing::Values(studydb::ServerKind::PostgreSql), ServerKindName);

TEST_P(ServerSyncUploadTest, ACommitRefusedAtTheEndLeavesEverythingDirtyAndTheRunGoesOn) {
  study.connection().ExecuteScript(
      "CREATE FUNCTION refuse_commit() RETURNS trigger AS $$ BEGIN "
      "RAISE EXCEPTION 'checked at the commit'; END $$ LANGUAGE plpgsql; "
      "CREATE CONSTRAINT TRIGGER refuse_commit AFTER INSERT ON tbl_Result "
      "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_commit()");
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 30, 0);
  const auto sessionIds = AddDiaries(handheld(), "Session-Tqvs", {{1, time, "QM", "", "Q-M"}});
  const auto answerIds = AddDiaries(handheld(), "Answer-Tqvs",
                                    {{0, time - 600, "", "Alarm", "Fired"},
                                     {1, time + 1, "", "mood", "calm"}});

  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
  const std::string protocolStageBox = NoProtocolDocumentBox();
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{protocolStageBox}));
  EXPECT_NE(SyncLog().find("the study database could not commit: checked at the commit"),
            std::string::npos)
      << SyncLog();
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession"), "0");
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_Result"), "0");
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs"), sessionIds);
  EXPECT_EQ(DirtyIds(handheld(), "Answer-Tqvs"), answerIds);
  EXPECT_EQ(ParticipantStatus(), (Rows{{"Performed Sync", "True", "1"}}));
  EXPECT_EQ(result.out.find("Success Uploading"), std::string::npos) << result.out;

  study.connection().Execute("DROP TRIGGER refuse_commit ON tbl_Result");
  EXPECT_EQ(HotSync().exitStatus, kHotSyncNotDone);
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_Result"), "2");
  EXPECT_TRUE(DirtyIds(handheld(), "Session-Tqvs").empty());
  EXPECT_TRUE(DirtyIds(handheld(), "Answer-Tqvs").empty());
}

// Answers by the ordinal of their session: a server does not give back the keys
// of rolled-back rows, so its SessionIDs may have gaps.
constexpr const char* kAnswersBySessionOrdinal =
    "SELECT (SELECT count(*) FROM tbl_DeviceSession s WHERE s.SessionID <= r.SessionID), r.Item "
    "FROM tbl_Result r ORDER BY r.ResultId";

TEST_P(SyncUploadTest, AnswerThatCannotBeStoredLeavesItsSessionDirty) {
  // The study database refuses one answer, as it would any failing insert.
  if (OnServer()) {
    // PostgreSQL needs a function and a trigger that calls it, hence a script of two statements.
    // SQLite can do the same in one. Both raise the same words, so the box checked below is the
    // same for both kinds.
    study.connection().ExecuteScript(
        "CREATE FUNCTION refuse_answer() RETURNS trigger AS $$ BEGIN "
        "IF NEW.Item = 'broken' THEN RAISE EXCEPTION 'answer refused'; END IF; RETURN NEW; "
        "END $$ LANGUAGE plpgsql; CREATE TRIGGER refuse_answer BEFORE INSERT ON tbl_Result "
        "FOR EACH ROW EXECUTE FUNCTION refuse_answer()");
  } else {
    study.connection().Execute(
        "CREATE TRIGGER refuse_answer BEFORE INSERT ON tbl_Result WHEN NEW.Item = 'broken' "
        "BEGIN SELECT RAISE(ABORT, 'answer refused'); END");
  }
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 30, 0);
  // Both sessions start in the same second, so only the session number can tell their answers
  // apart. An equal start time must not make one pass for a copy of the other: in the end both are
  // stored.
  const auto sessionIds = AddDiaries(handheld(), "Session-Tqvs",
                                     {{1, time, "QM", "", "Q-M"}, {2, time, "QE", "", "Q-E"}});
  // The refused answer lies between two good ones. This shows that "mood", sent before it, is
  // taken back, and that "energy", after it, is not stored on its own.
  const auto answerIds = AddDiaries(handheld(), "Answer-Tqvs",
                                    {{1, time + 1, "", "mood", "calm"},
                                     {1, time + 2, "", "broken", "x"},
                                     {1, time + 3, "", "energy", "low"},
                                     {2, time + 4, "", "sleep", "7"}});

  EXPECT_EQ(HotSync().exitStatus, kHotSyncNotDone);
  EXPECT_EQ(UploadBoxes(), (std::vector<std::string>{"TransformResponseXmlToDB:  answer refused"}));
  // None of the first session is stored: it stays dirty whole, answers and all.
  EXPECT_EQ(study.Rows(kAnswersBySessionOrdinal),
            (Rows{{"1", "sleep"}}));
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession"), "1");
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs"), (std::vector<std::uint32_t>{sessionIds[0]}));
  // The fourth answer is missing from this list because it belongs to the second session, which
  // was stored.
  EXPECT_EQ(DirtyIds(handheld(), "Answer-Tqvs"),
            (std::vector<std::uint32_t>{answerIds[0], answerIds[1], answerIds[2]}));
  EXPECT_NE(SyncLog().find("Upload summary: stored 1 sessions, 1 answers, 0 audit entries; "
                           "already stored 0 sessions, 0 answers, 0 audit entries; left on the "
                           "handheld 1 sessions, 3 answers, 0 audit entries"),
            std::string::npos)
      << SyncLog();

  // The next HotSync stores the session whole, once.
  study.connection().Execute(OnServer() ? "DROP TRIGGER refuse_answer ON tbl_Result"
                                         : "DROP TRIGGER refuse_answer");
  // With the trigger gone, the same records go through without being entered again, because they
  // were left dirty.
  EXPECT_EQ(HotSync().exitStatus, kHotSyncNotDone);
  // The ordinal counts the sessions up to and including the answer's own. The evening session was
  // stored in the first run and is 1; the morning session follows in the second run and is 2,
  // although it comes first on the handheld.
  EXPECT_EQ(study.Rows(kAnswersBySessionOrdinal),
            (Rows{{"1", "sleep"}, {"2", "mood"}, {"2", "broken"}, {"2", "energy"}}));
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession"), "2");
  EXPECT_TRUE(DirtyIds(handheld(), "Session-Tqvs").empty());
  EXPECT_TRUE(DirtyIds(handheld(), "Answer-Tqvs").empty());
}

// A file has no connection to lose.
using SyncUploadOnServerTest = EitherHotSyncTest;
ARDENO_ON_SERVER_KIND(SyncUploadOnServerTest, PostgreSql);

// The server's connection ends as the answers are stored (the server process
// serving it goes away): the HotSync says the connection was lost, and nothing
// else that did not happen; nothing is stored and every record stays dirty.
TEST_P(SyncUploadOnServerTest, ALostConnectionIsToldAsSuchAndLeavesEverythingDirty) {
  study.connection().ExecuteScript(
      "CREATE FUNCTION end_connection() RETURNS trigger AS $$ BEGIN "
      "IF NEW.Item = 'energy' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
      "RETURN NEW; END $$ LANGUAGE plpgsql; CREATE TRIGGER end_connection BEFORE INSERT ON "
      "tbl_Result FOR EACH ROW EXECUTE FUNCTION end_connection()");
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 30, 0);
  const auto sessionIds = AddDiaries(handheld(), "Session-Tqvs",
                                     {{1, time, "QM", "", "Q-M"}, {2, time + 60, "QE", "", "Q-E"}});
  const auto answerIds = AddDiaries(handheld(), "Answer-Tqvs",
                                    {{1, time + 1, "", "mood", "calm"},
                                     {1, time + 2, "", "energy", "low"},
                                     {2, time + 61, "", "sleep", "7"}});

  const ProcessResult result = HotSync();
  EXPECT_NE(result.exitStatus, 0);
  const std::vector<std::string> boxes = DialogTexts();
  ASSERT_FALSE(boxes.empty());
  for (const std::string& text : boxes) {
    EXPECT_TRUE(text.starts_with("The connection to the study database was lost")) << text;
  }
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_DeviceSession"), "0");
  EXPECT_EQ(study.Value("SELECT count(*) FROM tbl_Result"), "0");
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs"), sessionIds);
  EXPECT_EQ(DirtyIds(handheld(), "Answer-Tqvs"), answerIds);
}

}  // namespace
}  // namespace ardeno::testing
