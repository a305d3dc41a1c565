// How fast the upload stores a handheld's diary, on the disk: uploads 200 and
// 2,000 sessions of 20 answers each from a handheld folder into a fresh study
// database, and in the same run has the sqlcipher shell insert the same rows
// into another fresh study database in one transaction, as the reference.
// Prints both upload times and their ratio (near 10 when the upload grows
// linearly), the shell's times, the upload's ratio to the shell (the goal is
// at most 3) and the peak memory. Each figure is the median of a few paired
// runs. Then it exports the large study with `ardeno results --wide` as CSV
// and as an SPSS file and prints both times and their ratio (the goal is near 1).
//
// The files go to $TMPDIR (else /tmp), or to the current folder when that is
// kept in memory: a benchmark on tmpfs would hide the cost of the flushes.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/diary_handheld.h"
#include "bench/scratch_folder.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/handheld_folder.h"
#include "platform/temporary_folder.h"
#include "session/session_state.h"
#include "studydb/connection.h"
#include "studydb/database_file.h"
#include "studydb/sql_routines.h"
#include "upload/upload_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace ardeno;
using Clock = std::chrono::steady_clock;
using bench::kAnswersPerSession;

constexpr int kPairedRuns = 3;
constexpr const char* kPassword = "bench!mark";
constexpr const char* kParticipant = "B001";

// The program folder of the run is a folder of the benchmark's choosing.
class ProgramFolder : public platform::PosixFileSystem {
 public:
  explicit ProgramFolder(std::string folder) : folder_(std::move(folder)) {}
  std::string ExecutableFolder() override { return folder_; }

 private:
  std::string folder_;
};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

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

long CountRows(studydb::Connection& connection, const std::string& table) {
  return std::stol(studydb::GetSqlResult(connection, "SELECT count(*) FROM " + table));
}

// Seconds the upload of `sessions` sessions took, or a negative number when
// not every session and answer arrived.
double SecondsToUpload(const fs::path& root, int sessions) {
  const fs::path program = root / ("program-" + std::to_string(sessions));
  const fs::path handheld = root / ("handheld-" + std::to_string(sessions));
  fs::remove_all(program);
  fs::remove_all(handheld);
  fs::create_directories(program);
  fs::create_directories(handheld);
  FillStudyDatabase(program / studydb::kPreferredDatabaseFile);
  bench::FillDiaryHandheld(handheld, sessions);

  ProgramFolder folder(program.string());
  const platform::ScopedEnvironment environment({nullptr, nullptr, nullptr, &folder});
  platform::CreateSessionFile(handheld, {"Benchmark", ::getpid(), "benchmark"});
  ::setenv(platform::kHandheldVariable, handheld.c_str(), 1);

  SessionState state;
  state.participantCode = kParticipant;
  state.accountName = "Bench Account";
  state.connection = std::make_shared<studydb::Connection>();
  state.connection->Open(studydb::GetConnectionString(state.debugMode));

  UploadTally tally;
  const auto start = Clock::now();
  const bool uploaded = UploadHandheldData(state, tally);
  const double seconds = SecondsSince(start);

  const bool complete = uploaded && tally.Complete() &&
                        CountRows(*state.connection, "tbl_DeviceSession") == sessions &&
                        CountRows(*state.connection, "tbl_Result") ==
                            static_cast<long>(sessions) * kAnswersPerSession;
  state.connection->Close();
  platform::RemoveSessionFile(handheld);
  return complete ? seconds : -1;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The same rows the upload stores, as one transaction of the shell.
std::string InsertScript(int sessions) {
  std::string script = "PRAGMA key = " + Quoted(kPassword) + ";\nBEGIN;\n";
  const std::string now = Quoted("2024-01-01 12:00:00");
  for (int s = 1; s <= sessions; ++s) {
    const std::string begin = Quoted("2005-05-28 " + std::to_string(10 + s % 10) + ":00:00");
    script += "INSERT INTO tbl_DeviceSession (SessionID, ProtocolId, UniqueName, BeginTime, "
              "EndTime, ParticipantCode, SourceQuestionnaire, SourceAccount, "
              "LastServerUpdateTime, Dirty) VALUES (" +
              std::to_string(s) + ", 1, '20050528100000', " + begin + ", " + begin + ", " +
              Quoted(kParticipant) + ", 'Daily', 'Bench Account', " + now + ", 1);\n";
    for (int a = 1; a <= kAnswersPerSession; ++a) {
      script += "INSERT INTO tbl_Result (SessionID, ResultTime, Item, result, "
                "LastServerUpdateTime, Dirty) VALUES (" +
                std::to_string(s) + ", " + begin + ", 'item " + std::to_string(a) + "', '" +
                std::to_string(a % 7) + "', " + now + ", 1);\n";
    }
  }
  return script + "COMMIT;\n";
}

// Seconds the sqlcipher shell took to store the rows, or a negative number on failure.
double SecondsOfShell(const fs::path& root, int sessions) {
  const fs::path database = root / ("shell-" + std::to_string(sessions) + ".cldf");
  const fs::path script = root / ("shell-" + std::to_string(sessions) + ".sql");
  fs::remove(database);
  studydb::CreateStudyDatabase(database.string(), kPassword);
  std::ofstream(script) << InsertScript(sessions);

  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (std::freopen(script.c_str(), "r", stdin) == nullptr) ::_exit(127);
    ::execlp("sqlcipher", "sqlcipher", "-bail", database.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const double seconds = SecondsSince(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Seconds `ardeno results` took to write the study of the program folder in
// the format, or a negative number on failure. ardeno is the one built beside
// this benchmark.
double SecondsToExport(const fs::path& program, const std::string& format) {
  const fs::path ardeno = fs::read_symlink("/proc/self/exe").parent_path() / "ardeno";
  const fs::path out = program / ("export." + format);
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "w", stderr) == nullptr) {
      ::_exit(127);
    }
    ::execl(ardeno.c_str(), "ardeno", "results", program.c_str(), "--wide", "--format",
            format.c_str(), "--out", out.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const double seconds = SecondsSince(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::file_size(out) > 0 ? seconds : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  double upload = 0;
  double shell = 0;
};

// Median upload and shell times of paired runs; negative when a run failed.
Figures Measure(const fs::path& root, int sessions) {
  std::vector<double> uploads;
  std::vector<double> shells;
  for (int run = 0; run < kPairedRuns; ++run) {
    uploads.push_back(SecondsToUpload(root, sessions));
    shells.push_back(SecondsOfShell(root, sessions));
    if (uploads.back() < 0 || shells.back() < 0) return {-1, -1};
  }
  return {Median(uploads), Median(shells)};
}

}  // namespace

int main() {
  std::optional<platform::TemporaryFolder> scratch;
  try {
    scratch.emplace("ardeno-upload-bench", bench::DiskScratchBase());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "upload_benchmark: %s\n", failure.what());
    return 1;
  }
  const fs::path& root = scratch->path();
  ::setenv("ARDENO_DATABASE_PASSWORD", kPassword, 1);

  const Figures small = Measure(root, 200);
  const Figures large = Measure(root, 2000);
  if (small.upload < 0 || large.upload < 0) {
    scratch->Keep();
    std::fprintf(stderr, "a run did not store every session and answer; see %s\n", root.c_str());
    return 1;
  }
  std::vector<double> csv, sav;
  for (int run = 0; run < kPairedRuns; ++run) {
    csv.push_back(SecondsToExport(root / "program-2000", "csv"));
    sav.push_back(SecondsToExport(root / "program-2000", "sav"));
    if (csv.back() < 0 || sav.back() < 0) {
      std::fprintf(stderr, "ardeno results failed on %s\n", (root / "program-2000").c_str());
      return 1;
    }
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);

  std::printf("study databases in:               %s\n", root.c_str());
  std::printf("upload of 200 sessions:           %.3f s\n", small.upload);
  std::printf("upload of 2000 sessions:          %.3f s\n", large.upload);
  std::printf("ratio 2000 / 200:                 %.2f\n", large.upload / small.upload);
  std::printf("sqlcipher shell, 200 sessions:    %.3f s\n", small.shell);
  std::printf("sqlcipher shell, 2000 sessions:   %.3f s\n", large.shell);
  std::printf("upload / shell, 200 sessions:     %.2f\n", small.upload / small.shell);
  std::printf("upload / shell, 2000 sessions:    %.2f\n", large.upload / large.shell);
  std::printf("export of 2000 sessions, CSV:     %.3f s\n", Median(csv));
  std::printf("export of 2000 sessions, .sav:    %.3f s\n", Median(sav));
  std::printf("export .sav / CSV:                %.2f\n", Median(sav) / Median(csv));
  std::printf("peak memory:                      %.1f MB\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
