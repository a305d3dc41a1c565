// HotSyncs that bring the participant's protocol onto the handheld: the first
// load, an unchanged protocol, a changed one, unprocessed sessions, debug mode
// and a missing protocol document. Runs the real programs on a handheld folder
// and a keyed study database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/environment.h"
#include "platform/error.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/study_fixture.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using testing::BuiltProgram;
using testing::ReadFileText;
using testing::RunProcess;

constexpr const char* kProtocolFile = "Mood and Sleep.tqv";
constexpr const char* kNineTables[] = {
    "Protocol-Tqvs", "Questionaire-Tqvs", "Question-Tqvs",   "Response-Tqvs",   "FAlarm-Tqvs",
    "FInterval-Tqvs", "RInterval-Tqvs",   "AUnprompted-Tqvs", "AContingent-Tqvs"};

std::string SampleFile(const std::string& name) {
  return ReadFileText(fs::path(ARDENO_SOURCE_DIR) / "samples" / name);
}

int Count(const std::string& text, const std::string& piece) {
  int count = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

class ProtocolUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallConduit(study_.folder().path());
    LoadSampleStudy();
    WriteProtocolDocument(study_.folder().path() / "Backup" / kProtocolFile,
                          SampleFile(std::string("Backup/") + kProtocolFile));
    Ardeno({"handheld", "init", handheld_.path().string(), "--user", "P101"});
    Ardeno({"handheld", "setting", handheld_.path().string(), "Personalization-Tqvs", "USER",
            "P101"});
  }

  static void InstallConduit(const fs::path& folder) {
    for (const char* program : {"ardenosync", "ardeno"}) {
      fs::copy_file(BuiltProgram(program), folder / program,
                    fs::copy_options::overwrite_existing);
    }
  }

  void LoadSampleStudy() {
    const auto loaded = RunProcess(
        {"/usr/bin/sqlcipher", study_.DatabasePath().string(),
         "PRAGMA key = '" + std::string(testing::StudyFixture::kPassword) + "';",
         ".read " + (fs::path(ARDENO_SOURCE_DIR) / "samples" / "study.sql").string()});
    ASSERT_EQ(loaded.exitStatus, 0) << loaded.err;
  }

  static void WriteProtocolDocument(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }

  testing::ProcessResult Ardeno(const std::vector<std::string>& arguments,
                                int expectedStatus = 0) {
    std::vector<std::string> argv = {(study_.folder().path() / "ardeno").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto result = RunProcess(argv, options_);
    EXPECT_EQ(result.exitStatus, expectedStatus) << result.err;
    return result;
  }

  // One HotSync; returns the session's sync log. ardeno hotsync exits with 1
  // when the HotSync did not do its job (kNotDone).
  std::string HotSync(const std::string& answers = "", int expectedStatus = 0) {
    options_.environment["ARDENO_ANSWERS"] = answers;
    options_.environment["ARDENO_DIALOG_LOG"] = (handheld_.path() / "dialogs.jsonl").string();
    return Ardeno({"hotsync", handheld_.path().string()}, expectedStatus).out;
  }

  static constexpr int kNotDone = 1;

  std::string Dialogs() const { return ReadFileText(handheld_.path() / "dialogs.jsonl"); }
  std::string Status() {
    return study_.Value("SELECT LastSyncStatus FROM tbl_Participant WHERE ParticipantId = 1");
  }
  bool OnHandheld(const std::string& name) {
    return Ardeno({"handheld", "ls", handheld_.path().string()}).out.find(name + " ") !=
           std::string::npos;
  }

  // A session the upload cannot take over: its questionnaire is unknown here.
  void AddUnprocessedSession() {
    testing::ScopedHandheldSession session(handheld_.path());
    auto databases = platform::handheld().NewDatabaseQuery();
    const auto record = testing::DiaryRecord(1, testing::PalmTime(2026, 12, 1, 8, 0, 0), "Stray",
                                             "", "NO-SUCH-SYNC-ID");
    try {
      databases->Information("Session-Tqvs");
    } catch (const Error&) {
      databases->CreateRecordDatabase("Session-Tqvs", "Tqvs", "DATA",
                                      platform::kOpenReadWriteSecret, 0, 1);
    }
    databases->Open("Session-Tqvs", platform::kOpenReadWriteSecret)
        ->Write(0, 0, platform::kRecordDirty, record);
  }

  testing::StudyFixture study_;
  testing::TemporaryHandheld handheld_;
  testing::ProcessOptions options_;
};

TEST_F(ProtocolUpdateTest, FirstHotSyncLoadsTheNineTables) {
  const std::string log = HotSync();
  for (const char* table : kNineTables) {
    EXPECT_NE(log.find(std::string("Created DB: ") + table + "\n"), std::string::npos) << table;
    EXPECT_TRUE(OnHandheld(table)) << table;
  }
  EXPECT_NE(log.find("Downloaded New Ardeno Protocol\n"), std::string::npos);
  EXPECT_EQ(Status(), "Downloaded New Protocol.");
  EXPECT_EQ(Dialogs(), "");
}

TEST_F(ProtocolUpdateTest, TheSameProtocolIsLeftAsItIs) {
  HotSync();
  const std::string before =
      Ardeno({"handheld", "dump", handheld_.path().string(), "Protocol-Tqvs"}).out;
  const std::string log = HotSync();
  EXPECT_EQ(log.find("Created DB: "), std::string::npos) << log;
  EXPECT_EQ(Ardeno({"handheld", "dump", handheld_.path().string(), "Protocol-Tqvs"}).out, before);
  EXPECT_EQ(Status(), "Uploaded Data");
  EXPECT_EQ(Dialogs(), "");
}

TEST_F(ProtocolUpdateTest, AChangedModificationDateReloadsTheProtocol) {
  HotSync();
  const fs::path document = study_.folder().path() / "Backup" / kProtocolFile;
  const std::string changed = std::regex_replace(
      ReadFileText(document), std::regex("datemodified=\"[^\"]*\""),
      "datemodified=\"2026-12-01T08:00:00\"");
  WriteProtocolDocument(document, changed);
  const std::string log = HotSync();
  EXPECT_EQ(Count(log, "Created DB: Protocol-Tqvs\n"), 2) << log;
  EXPECT_EQ(Status(), "Downloaded New Protocol.");
}

TEST_F(ProtocolUpdateTest, UnprocessedSessionsAreKeptUnlessTheUserAgrees) {
  HotSync();
  AddUnprocessedSession();
  const fs::path document = study_.folder().path() / "Backup" / kProtocolFile;
  WriteProtocolDocument(document, std::regex_replace(ReadFileText(document),
                                                     std::regex("datemodified=\"[^\"]*\""),
                                                     "datemodified=\"2026-12-01T08:00:00\""));

  const std::string declined = HotSync("no", kNotDone);
  EXPECT_EQ(declined.find("Created DB: "), std::string::npos) << declined;
  EXPECT_NE(Dialogs().find("\" Delete Unprocessed Response Data to load new protocol? \", "
                           "\"buttons\": \"yesnocancel\", \"title\": \"\", \"answer\": \"no\""),
            std::string::npos)
      << Dialogs();
  EXPECT_TRUE(OnHandheld("Session-Tqvs"));

  // The unprocessed session's questionnaire is unknown, so that upload still fails.
  const std::string accepted = HotSync("yes", kNotDone);
  EXPECT_NE(accepted.find("Created DB: Protocol-Tqvs\n"), std::string::npos) << accepted;
  EXPECT_FALSE(OnHandheld("Session-Tqvs"));
  EXPECT_EQ(Status(), "Downloaded New Protocol");
}

TEST_F(ProtocolUpdateTest, AFailedTransformationLeavesTheHandheldAsItWas) {
  HotSync();
  AddUnprocessedSession();
  const std::string protocolBefore =
      Ardeno({"handheld", "dump", handheld_.path().string(), "Protocol-Tqvs"}).out;
  WriteProtocolDocument(study_.folder().path() / "Backup" / kProtocolFile, "<protocol name=");

  const std::string log = HotSync("yes", kNotDone);
  EXPECT_EQ(log.find("Created DB: "), std::string::npos) << log;
  EXPECT_NE(Dialogs().find("\"Error getting Protocol - New Protocol not loaded\""),
            std::string::npos)
      << Dialogs();
  EXPECT_TRUE(OnHandheld("Session-Tqvs"));
  EXPECT_EQ(Ardeno({"handheld", "dump", handheld_.path().string(), "Protocol-Tqvs"}).out,
            protocolBefore);
  EXPECT_EQ(Status(), "Uploaded Data");
}

TEST_F(ProtocolUpdateTest, AMissingProtocolDocumentIsReportedWithTheSecondChoice) {
  fs::remove(study_.folder().path() / "Backup" / kProtocolFile);
  const std::string log = HotSync("", kNotDone);
  EXPECT_EQ(log.find("Created DB: "), std::string::npos);
  const std::string path = (study_.folder().path() / "Backup" / kProtocolFile).string();
  EXPECT_NE(Dialogs().find("\"Could not find the protocol at " + path + "\""), std::string::npos)
      << Dialogs();
  EXPECT_FALSE(OnHandheld("Protocol-Tqvs"));
}

TEST_F(ProtocolUpdateTest, TheAccountQualifiedDocumentComesFirst) {
  const fs::path backup = study_.folder().path() / "Backup";
  fs::rename(backup / kProtocolFile, backup / (std::string("Sleep Lab-") + kProtocolFile));
  const std::string log = HotSync();
  EXPECT_NE(log.find("Created DB: Protocol-Tqvs\n"), std::string::npos) << log;
}

TEST_F(ProtocolUpdateTest, DebugModeReloadsOnEveryHotSync) {
  // A program folder inside "Projects" takes the database and the protocol
  // documents from the debug folder: here, the study fixture's folder.
  const fs::path projects = study_.folder().root() / "Projects" / "ArdenoSync";
  fs::create_directories(projects);
  InstallConduit(projects);
  options_.environment["ARDENO_DEBUG_FOLDER"] = study_.folder().path().string() + "/";
  options_.environment["ARDENO_DATABASE_PASSWORD"] = testing::StudyFixture::kPassword;
  options_.environment["ARDENO_DIALOG_LOG"] = (handheld_.path() / "dialogs.jsonl").string();

  for (int run = 0; run < 2; ++run) {
    const auto result = RunProcess(
        {(projects / "ardeno").string(), "hotsync", handheld_.path().string()}, options_);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("Created DB: Protocol-Tqvs\n"), std::string::npos) << result.out;
  }
  EXPECT_EQ(Count(Dialogs(), "\"Debug mode ON\""), 2);
}

}  // namespace
}  // namespace ardeno
