// How the upload grows with the handheld's diary: uploads 200 and 2,000
// sessions of 20 answers each from a handheld folder into a fresh study
// database and prints both times, their ratio and the peak memory. Each
// session finds its answers through the index of the once-parsed answer
// document, so the ratio should stay near 10.
//
// Every stored row is a transaction of its own, so on a disk the times would
// mostly measure how fast it flushes; the files go to memory (/dev/shm) where
// the system has it, which leaves the work of the upload itself.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/handheld_folder.h"
#include "platform/palm_store.h"
#include "studydb/connection.h"
#include "studydb/database_file.h"
#include "studydb/sql_routines.h"
#include "session/session_state.h"
#include "tools/diary_records.h"
#include "upload/upload_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace ardeno;

constexpr int kAnswersPerSession = 20;
constexpr const char* kPassword = "bench!mark";
constexpr const char* kParticipant = "B001";
constexpr std::uint32_t kFirstPalmTime = 3200000000u;  // in May 2005

// The program folder of the run is a folder of the benchmark's choosing.
class ProgramFolder : public platform::PosixFileSystem {
 public:
  explicit ProgramFolder(std::string folder) : folder_(std::move(folder)) {}
  std::string ExecutableFolder() override { return folder_; }

 private:
  std::string folder_;
};

void FillStudyDatabase(const fs::path& database) {
  studydb::CreateStudyDatabase(database.string(), kPassword);
  studydb::Connection connection;
  connection.Open(studydb::ConnectionTarget{database.string(), kPassword});
  connection.Execute("INSERT INTO tbl_Account (AccountId, Name) VALUES (1, 'Bench Account')");
  connection.Execute(
      "INSERT INTO tbl_Protocol (ProtocolId, AccountId, Name, SyncId) VALUES (1, 1, 'Bench', "
      "'BENCH-1')");
  connection.Execute(
      "INSERT INTO tbl_Participant (ParticipantCode, ProtocolId, Active, DeviceType) "
      "VALUES (?, 1, 1, 'Palm')",
      {kParticipant});
  connection.Execute(
      "INSERT INTO tbl_Questionnaire (ProtocolID, Name, SyncId) VALUES (1, 'Daily', 'Q-DAILY')");
}

void FillHandheld(const fs::path& handheld, int sessions) {
  platform::PalmStore store(handheld);
  store.Create({"Protocol-Tqvs", "Tqvs", "DATA", 0, 1, false});
  store.WriteRecord("Protocol-Tqvs", 0, 0, 0,
                    CSolvaneUtil::EncodeRecordImage({"Bench", "1", "", "", "", "BENCH-1"}, false));
  std::vector<tools::DiaryRecord> sessionRecords;
  std::vector<tools::DiaryRecord> answerRecords;
  for (int s = 1; s <= sessions; ++s) {
    const auto key = static_cast<std::int16_t>(s);
    const std::uint32_t begin = kFirstPalmTime + static_cast<std::uint32_t>(s) * 3600;
    sessionRecords.push_back({key, begin, "DAILY", "", "Q-DAILY"});
    for (int a = 1; a <= kAnswersPerSession; ++a) {
      answerRecords.push_back({key, begin + static_cast<std::uint32_t>(a) * 10, "",
                               "item " + std::to_string(a), std::to_string(a % 7)});
    }
  }
  tools::AppendDiaryRecords(store, tools::kSessionTable, sessionRecords);
  tools::AppendDiaryRecords(store, tools::kAnswerTable, answerRecords);
}

long CountRows(studydb::Connection& connection, const std::string& table) {
  return std::stol(studydb::GetSqlResult(connection, "SELECT count(*) FROM " + table));
}

// A folder in memory when the system offers one, else the temporary folder.
fs::path ScratchFolder() {
  std::error_code ignored;
  return fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// Seconds the upload of `sessions` sessions took, or a negative number when
// not every session and answer arrived.
double SecondsToUpload(const fs::path& root, int sessions) {
  const fs::path program = root / ("program-" + std::to_string(sessions));
  const fs::path handheld = root / ("handheld-" + std::to_string(sessions));
  fs::create_directories(program);
  fs::create_directories(handheld);
  FillStudyDatabase(program / studydb::kPreferredDatabaseFile);
  FillHandheld(handheld, sessions);

  ProgramFolder folder(program.string());
  const platform::ScopedEnvironment environment({nullptr, nullptr, nullptr, &folder});
  platform::CreateSessionFile(handheld, {"Benchmark", ::getpid(), "benchmark"});
  ::setenv(platform::kHandheldVariable, handheld.c_str(), 1);

  SessionState state;
  state.participantCode = kParticipant;
  state.accountName = "Bench Account";
  state.connection = std::make_shared<studydb::Connection>();
  state.connection->Open(studydb::GetConnectionString(state.debugMode));

  const auto start = std::chrono::steady_clock::now();
  const bool uploaded = UploadHandheldData(state);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const bool complete = uploaded && CountRows(*state.connection, "tbl_DeviceSession") == sessions &&
                        CountRows(*state.connection, "tbl_Result") ==
                            static_cast<long>(sessions) * kAnswersPerSession;
  state.connection->Close();
  platform::RemoveSessionFile(handheld);
  return complete ? seconds : -1;
}

}  // namespace

int main() {
  std::string pattern = (ScratchFolder() / "ardeno-upload-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = pattern;
  ::setenv("ARDENO_DATABASE_PASSWORD", kPassword, 1);

  const double small = SecondsToUpload(root, 200);
  const double large = SecondsToUpload(root, 2000);
  if (small < 0 || large < 0) {
    std::fprintf(stderr, "the upload did not store every session and answer; see %s\n",
                 root.c_str());
    return 1;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);

  std::printf("upload of 200 sessions:   %.3f s\n", small);
  std::printf("upload of 2000 sessions:  %.3f s\n", large);
  std::printf("ratio:                    %.2f\n", large / small);
  std::printf("peak memory:              %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);

  fs::remove_all(root);
  return 0;
}
