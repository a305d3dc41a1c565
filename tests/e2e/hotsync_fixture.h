// The stage for end-to-end HotSync tests: the HotSync manager stand-in runs
// ardenosync from a program folder that holds the keyed study database (one
// account, protocol, participant and two questionnaires), on a handheld
// folder filled through the store; message boxes are logged to a file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/program_folder.h"
#include "tests/support/server_kinds.h"
#include "tests/support/study_fixture.h"

namespace ardeno::testing {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

inline constexpr const char* kCode = "P042";
inline constexpr const char* kAccount = "Acme Research";
// ardeno hotsync's status when the HotSync did not do its whole job. These
// fixtures have no protocol document, so every HotSync that gets as far as the
// protocol says so; the tests look at what the upload did.
inline constexpr int kHotSyncNotDone = 1;
inline constexpr const char* kUpdateQuestion =
    "Update Protocol?  This may require deleting existing collected data!";

class HotSyncTest : public ::testing::Test {
 protected:
  explicit HotSyncTest(studydb::ServerKind kind = studydb::ServerKind::SqlCipher,
                       const std::string& programSubfolder = "",
                       const std::string& password = StudyFixture::kPassword)
      : study(kind, programSubfolder, password) {
    CopyPrograms(ProgramFolder());
    options_.environment = ProgramEnvironment();
    options_.environment["ARDENO_DIALOG_LOG"] = DialogLogPath().string();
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
  // The protocol update stage's box when the study has no document for the
  // handheld's protocol, "Mood Study".
  std::string NoProtocolDocumentBox() {
    return "Could not find the protocol at " + (ProgramFolder() / "Backup").string() +
           "/Mood Study.tqv";
  }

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
        "SELECT LastSyncStatus, Dirty, CASE WHEN LastSyncTime IS NULL THEN 0 ELSE 1 END "
        "FROM tbl_Participant "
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

// The same HotSyncs into either kind of study database. Without a test server
// the server's cases are skipped (their fixture still needs a database: a file).
class EitherHotSyncTest : public HotSyncTest,
                          public ::testing::WithParamInterface<studydb::ServerKind> {
 protected:
  explicit EitherHotSyncTest(const std::string& programSubfolder = "",
                             const std::string& password = StudyFixture::kPassword)
      : HotSyncTest(AvailableKind(GetParam()), programSubfolder, password) {}
  void SetUp() override { ARDENO_SKIP_WITHOUT_SERVER(GetParam()); }
  bool OnServer() const { return GetParam() == studydb::ServerKind::PostgreSql; }
};

}  // namespace ardeno::testing
