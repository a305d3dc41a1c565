// A HotSync through the real toolbox and conduit: the HotSync manager stand-in
// runs ardenosync from a program folder that holds the keyed study database,
// on a handheld folder filled through the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/study_fixture.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kCode = "P042";
constexpr const char* kAccount = "Acme Research";
// ardeno hotsync's status when the HotSync did not do its job. These fixtures
// have no protocol document, so a HotSync that gets as far as the protocol
// reports that too.
constexpr int kHotSyncNotDone = 1;
constexpr const char* kUpdateQuestion =
    "Update Protocol?  This may require deleting existing collected data!";

class SyncUploadTest : public ::testing::Test {
 protected:
  SyncUploadTest() {
    for (const char* program : {"ardenosync", "ardeno"}) {
      fs::copy_file(BuiltProgram(program), ProgramFolder() / program,
                    fs::copy_options::overwrite_existing);
    }
    options_.environment = {{"ARDENO_DIALOG_LOG", DialogLogPath().string()},
                            {"ARDENO_ANSWERS", std::nullopt},
                            {"ARDENO_DATABASE_PASSWORD", std::nullopt},
                            {"ARDENO_DEBUG_FOLDER", std::nullopt},
                            {"ARDENO_EXPORT_FOLDER", std::nullopt},
                            {"ARDENO_HANDHELD", std::nullopt},
                            {"TZ", "UTC0"},
                            {"LC_ALL", "C"}};
    const std::int64_t account = study.AddAccount(kAccount);
    protocolId = study.AddProtocol(account, "Mood Study", "SYNC-1");
    participantId = study.AddParticipant(kCode, protocolId);
    study.AddQuestionnaire(protocolId, "Morning", "Q-M");
    study.AddQuestionnaire(protocolId, "Evening", "Q-E");
  }

  fs::path ProgramFolder() { return study.folder().path(); }
  fs::path DialogLogPath() { return ProgramFolder() / "dialogs.jsonl"; }

  const fs::path& handheld() const { return handheldFolder_.path(); }

  ProcessResult Ardeno(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), (ProgramFolder() / "ardeno").string());
    return RunProcess(arguments, options_);
  }
  void SetUser(const std::string& code) {
    ASSERT_EQ(Ardeno({"handheld", "setting", handheld().string(), "Personalization-Tqvs", "USER",
                      code})
                  .exitStatus,
              0);
  }
  ProcessResult HotSync() { return Ardeno({"hotsync", handheld().string()}); }
  // The answers the run's questions get, as ARDENO_ANSWERS lists them.
  void Answer(const std::string& answers) { options_.environment["ARDENO_ANSWERS"] = answers; }
  void SetEnvironment(const std::string& name, const std::string& value) {
    options_.environment[name] = value;
  }

  // The texts of the message boxes shown so far.
  std::vector<std::string> DialogTexts() {
    std::vector<std::string> texts;
    std::ifstream log(DialogLogPath());
    const std::string start = "{\"text\": \"";
    for (std::string line; std::getline(log, line);) {
      const auto end = line.find("\", \"buttons\"");
      texts.push_back(line.substr(start.size(), end - start.size()));
    }
    return texts;
  }
  std::string DialogLog() { return ReadFileText(DialogLogPath()); }
  // The boxes of the run up to the protocol update stage, which follows a
  // successful upload; here it finds no protocol file and says so.
  std::vector<std::string> UploadBoxes() {
    std::vector<std::string> texts = DialogTexts();
    if (!texts.empty() && texts.back().starts_with("Could not find the protocol at ")) {
      texts.pop_back();
    }
    return texts;
  }
  std::string SyncLog() const { return ReadFileText(handheld() / "sync.log"); }

  Rows Sessions() {
    return study.Rows(
        "SELECT SessionID, ProtocolId, UniqueName, BeginTime, EndTime, ParticipantCode, "
        "SourceQuestionnaire, SourceAccount, Dirty FROM tbl_DeviceSession ORDER BY SessionID");
  }
  Rows Results() {
    return study.Rows(
        "SELECT SessionID, ResultTime, Item, result, Dirty FROM tbl_Result ORDER BY ResultId");
  }
  Rows ParticipantStatus() {
    return study.Rows(
        "SELECT LastSyncStatus, Dirty, LastSyncTime IS NOT NULL FROM tbl_Participant "
        "WHERE ParticipantId = ?",
        {participantId});
  }

  StudyFixture study;
  std::int64_t protocolId = 0;
  std::int64_t participantId = 0;

 private:
  TemporaryHandheld handheldFolder_;
  ProcessOptions options_;
};

TEST_F(SyncUploadTest, UploadsTheDiaryAndASecondHotSyncFindsNothingNew) {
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
  const std::string protocolStageBox =
      "Could not find the protocol at " + (ProgramFolder() / "Backup").string() + "/Mood Study.tqv";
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

TEST_F(SyncUploadTest, EmptyParticipantCodeEndsTheRunSilently) {
  SetUser("");
  // Without a participant code the study database is not even opened.
  fs::remove(study.DatabasePath());
  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
  EXPECT_EQ(DialogLog(), "");
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Hotsync.txt"));
}

TEST_F(SyncUploadTest, UnknownParticipantIsToldToCheckTheHandheldsSettings) {
  SetUser("  NOBODY  ");
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  AddDiaries(handheld(), "Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "", "Q-M"}});

  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
  EXPECT_EQ(DialogLog(),
            "{\"text\": \"Could not find Active Account for this participant :NOBODY. Please "
            "verify Participant Id under settings on Palm \", \"buttons\": \"ok\", \"title\": "
            "\"\", \"answer\": \"ok\"}\n");
  EXPECT_TRUE(Sessions().empty());
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs").size(), 1u);
  EXPECT_EQ(ParticipantStatus(), (Rows{{"NULL", "False", "0"}}));
}

TEST_F(SyncUploadTest, WrongPasswordEndsThroughTheDriversErrorPath) {
  constexpr const char* kWrongPassword = "Wrong#Secret99";
  SetEnvironment("ARDENO_DATABASE_PASSWORD", kWrongPassword);
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");

  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, 4);
  const std::vector<std::string> boxes = DialogTexts();
  ASSERT_EQ(boxes.size(), 1u) << DialogLog();
  EXPECT_TRUE(boxes[0].ends_with("not a database")) << boxes[0];  // the engine's own words
  const std::string hotSyncLog = ReadFileText(ProgramFolder() / "Hotsync.txt");
  EXPECT_NE(hotSyncLog.find("Hotsync:  Function: LocalDBSync at "), std::string::npos);
  EXPECT_NE(hotSyncLog.find("\r\n" + boxes[0] + "\r\n Position -  0\r\n"), std::string::npos)
      << hotSyncLog;

  std::string everything = result.out + result.err + DialogLog() + SyncLog();
  for (const auto& entry : fs::directory_iterator(ProgramFolder())) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".txt") || name.ends_with(".xml")) everything += ReadFileText(entry.path());
  }
  EXPECT_EQ(everything.find(kWrongPassword), std::string::npos);
  EXPECT_EQ(everything.find(StudyFixture::kPassword), std::string::npos);
}

TEST_F(SyncUploadTest, UnknownProtocolIsReportedAndTheUpdateQuestionAsked) {
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Other Study", "SYNC-ELSEWHERE");
  AddDiaries(handheld(), "Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "", "Q-M"}});
  Answer("no");

  const ProcessResult result = HotSync();
  EXPECT_EQ(result.exitStatus, kHotSyncNotDone) << result.err;
  EXPECT_EQ(DialogLog(),
            "{\"text\": \"Could not find Protocol Id for Other Study in the Ardeno Desktop and "
            "cannot process the data upload \", \"buttons\": \"ok\", \"title\": \"\", "
            "\"answer\": \"ok\"}\n"
            "{\"text\": \"" +
                std::string(kUpdateQuestion) +
                "\", \"buttons\": \"yesnocancel\", \"title\": \"\", \"answer\": \"no\"}\n");
  EXPECT_TRUE(Sessions().empty());
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs").size(), 1u);
  EXPECT_EQ(ParticipantStatus(), (Rows{{"Performed Sync", "True", "1"}}));
  EXPECT_EQ(result.out.find("Success Uploading"), std::string::npos);
}

TEST_F(SyncUploadTest, SessionOfAnUnknownQuestionnaireStaysOnTheHandheld) {
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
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
  EXPECT_EQ(ParticipantStatus(), (Rows{{"Uploaded Data", "True", "1"}}));
}

TEST_F(SyncUploadTest, AnswerThatCannotBeStoredLeavesItsSessionDirty) {
  // The study database refuses one answer, as it would any failing insert.
  study.connection().Execute(
      "CREATE TRIGGER refuse_answer BEFORE INSERT ON tbl_Result WHEN NEW.Item = 'broken' "
      "BEGIN SELECT RAISE(ABORT, 'answer refused'); END");
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  const std::uint32_t time = PalmTime(2004, 3, 5, 7, 30, 0);
  const auto sessionIds = AddDiaries(handheld(), "Session-Tqvs",
                                     {{1, time, "QM", "", "Q-M"}, {2, time, "QE", "", "Q-E"}});
  const auto answerIds = AddDiaries(handheld(), "Answer-Tqvs",
                                    {{1, time + 1, "", "mood", "calm"},
                                     {1, time + 2, "", "broken", "x"},
                                     {1, time + 3, "", "energy", "low"},
                                     {2, time + 4, "", "sleep", "7"}});

  EXPECT_EQ(HotSync().exitStatus, kHotSyncNotDone);
  EXPECT_EQ(UploadBoxes(), (std::vector<std::string>{"TransformResponseXmlToDB:  answer refused"}));
  EXPECT_EQ(study.Rows("SELECT SessionID, Item FROM tbl_Result ORDER BY ResultId"),
            (Rows{{"1", "mood"}, {"2", "sleep"}}));
  EXPECT_EQ(DirtyIds(handheld(), "Session-Tqvs"), (std::vector<std::uint32_t>{sessionIds[0]}));
  EXPECT_EQ(DirtyIds(handheld(), "Answer-Tqvs"),
            (std::vector<std::uint32_t>{answerIds[1], answerIds[2]}));

  // The next HotSync stores the session again; the answer stored before stays stored once.
  study.connection().Execute("DROP TRIGGER refuse_answer");
  EXPECT_EQ(HotSync().exitStatus, kHotSyncNotDone);
  EXPECT_EQ(study.Rows("SELECT SessionID, Item FROM tbl_Result ORDER BY ResultId"),
            (Rows{{"1", "mood"}, {"2", "sleep"}, {"3", "broken"}, {"3", "energy"}}));
  EXPECT_TRUE(DirtyIds(handheld(), "Session-Tqvs").empty());
  EXPECT_TRUE(DirtyIds(handheld(), "Answer-Tqvs").empty());
}

}  // namespace
}  // namespace ardeno::testing
