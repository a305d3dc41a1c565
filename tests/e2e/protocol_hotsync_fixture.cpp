// The protocol HotSync fixture: programs, sample study, document and handheld.
#include "tests/e2e/protocol_hotsync_fixture.h"

#include <fstream>
#include <regex>

#include "platform/environment.h"
#include "platform/error.h"
#include "platform/palm_store.h"
#include "platform/palm_file_name.h"
#include "platform/text_encoding.h"
#include "tests/support/program_folder.h"

namespace ardeno::testing {

namespace fs = std::filesystem;

// Gives protocol HotSync tests a sample study and a handheld of their own, and runs the programs
// from the study's folder on them. SetUp prepares the environment and the study before the first
// run, which needs both. Tests can then change the document, run a HotSync and look at its output,
// its dialog log, the participant's status or the handheld's tables. Count finds overlapping
// pieces too.
int Count(const std::string& text, const std::string& piece) {
  int count = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

void ProtocolHotSyncTest::SetUp() {
  options_.environment = ProgramEnvironment();
  BuildSampleStudy(study_);
  // The init comes first: the setting is written to the handheld it makes.
  Ardeno({"handheld", "init", handheld_.path().string(), "--user", "P101"});
  Ardeno({"handheld", "setting", handheld_.path().string(), "Personalization-Tqvs", "USER",
          "P101"});
}

void ProtocolHotSyncTest::WriteProtocolDocument(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

fs::path ProtocolHotSyncTest::ProtocolPath() {
  return study_.folder().path() / "Backup" / kSampleProtocolFile;
}

std::string ProtocolHotSyncTest::ProtocolText() { return ReadFileText(ProtocolPath()); }

void ProtocolHotSyncTest::SetModificationDate(const std::string& date) {
  // A document without a datemodified attribute is written back unchanged; with several, each gets
  // the date.
  WriteProtocolDocument(ProtocolPath(),
                        std::regex_replace(ProtocolText(), std::regex("datemodified=\"[^\"]*\""),
                                           "datemodified=\"" + date + "\""));
}

ProcessResult ProtocolHotSyncTest::Ardeno(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {(study_.folder().path() / "ardeno").string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const auto result = RunProcess(argv, options_);
  // Checks the exit status for all callers, so a command that is meant to fail cannot go through
  // here.
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  return result;
}

std::string ProtocolHotSyncTest::HotSync(const std::string& answers) {
  // The options last from run to run, so the answers are set anew each time.
  options_.environment["ARDENO_ANSWERS"] = answers;
  options_.environment["ARDENO_DIALOG_LOG"] = (handheld_.path() / "dialogs.jsonl").string();
  // Whether the HotSync did its whole job is the tests' to judge from its log and boxes.
  const std::vector<std::string> argv = {(study_.folder().path() / "ardeno").string(), "hotsync",
                                         handheld_.path().string()};
  const auto result = RunProcess(argv, options_);
  EXPECT_LE(result.exitStatus, 1) << result.err;
  return result.out;
}

std::string ProtocolHotSyncTest::Dialogs() const {
  return ReadFileText(handheld_.path() / "dialogs.jsonl");
}

std::string ProtocolHotSyncTest::Status() {
  return study_.Value("SELECT LastSyncStatus FROM tbl_Participant WHERE ParticipantId = 1");
}

bool ProtocolHotSyncTest::OnHandheld(const std::string& name) {
  // The space keeps a name from matching the start of a longer one.
  return Ardeno({"handheld", "ls", handheld_.path().string()}).out.find(name + " ") !=
         std::string::npos;
}

std::string ProtocolHotSyncTest::NineTables() {
  std::string tables;
  for (const char* table : kNineTables) {
    // The heading shows which table a difference is in.
    tables += table + std::string(":\n") +
              Ardeno({"handheld", "dump", handheld_.path().string(), table}).out;
  }
  return tables;
}

fs::path ProtocolHotSyncTest::SettledFile(const std::string& name) const {
  // Settles first, as the caller gets the path of the file itself; the name is turned into cp1252
  // before it is encoded for the disk.
  platform::PalmStore(handheld_.path()).Settle();
  return handheld_.path() / (platform::EncodeDatabaseFileStem(platform::Utf8ToCp1252(name)) +
                             platform::kRecordDatabaseExtension);
}

void ProtocolHotSyncTest::AddUnprocessedSession() {
  // Declared first, so it ends after the database objects below are gone.
  ScopedHandheldSession session(handheld_.path());
  auto databases = platform::handheld().NewDatabaseQuery();
  const auto record =
      DiaryRecord(1, PalmTime(2026, 12, 1, 8, 0, 0), "Stray", "", "NO-SUCH-SYNC-ID");
  // Information throws for a missing table, which is then created; an existing one is used as it
  // is.
  try {
    databases->Information("Session-Tqvs");
  } catch (const Error&) {
    databases->CreateRecordDatabase("Session-Tqvs", "Tqvs", "DATA",
                                    platform::kOpenReadWriteSecret, 0, 1);
  }
  databases->Open("Session-Tqvs", platform::kOpenReadWriteSecret)
      ->Write(0, 0, platform::kRecordDirty, record);
}

}  // namespace ardeno::testing
