// How the study database on a PostgreSQL server takes many conduits at once:
// starts a throwaway cluster, then uploads 2,000 sessions of 20 answers through
// real HotSyncs (`ardeno hotsync`): once from one conduit, and once as 8
// conduits of 250 sessions each for 8 participants at the same time. Prints
// both times and their ratio (the concurrent run must not be slower than the
// single one), and, as the reference, the same 2,000 sessions into a SQLCipher
// file on the same disk.
//
// The files go to $TMPDIR (else /tmp), or to the current folder when that is
// kept in memory.
#include <linux/magic.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/diary_handheld.h"
#include "bench/scratch_folder.h"
#include "handheld/diary_databases.h"
#include "platform/temporary_folder.h"
#include "studydb/connection.h"
#include "studydb/database_file.h"
#include "studydb/sql_routines.h"
#include "tools/common/throwaway_server.h"

namespace {

namespace fs = std::filesystem;
using namespace ardeno;
using Clock = std::chrono::steady_clock;
using bench::kAnswersPerSession;

constexpr int kSessions = 2000;
constexpr int kConduits = 8;
constexpr const char* kPassword = "bench!mark";

// The cluster runs as the postgres user when the benchmark runs as root.
void OpenToTheCluster(const fs::path& folder) {
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

// A program folder with the programs and the settings that name the database.
fs::path ProgramFolder(const fs::path& root, const std::string& name, const std::string& url) {
  const fs::path folder = root / name;
  fs::create_directories(folder);
  const fs::path built = fs::read_symlink("/proc/self/exe").parent_path();
  for (const char* program : {"ardenosync", "ardeno"}) {
    fs::copy_file(built / program, folder / program, fs::copy_options::overwrite_existing);
  }
  std::ofstream(folder / "ArdenoSync.conf") << "database_password = " << kPassword << "\n"
                                            << (url.empty() ? "" : "database_url = " + url + "\n");
  fs::permissions(folder / "ArdenoSync.conf", fs::perms::owner_read | fs::perms::owner_write);
  return folder;
}

void FillStudy(const std::string& address, int participants) {
  studydb::CreateStudyDatabase(address, kPassword);
  studydb::Connection connection;
  connection.Open(studydb::ConnectionTarget{address, kPassword});
  connection.Execute("INSERT INTO tbl_Account (Name) VALUES ('Bench Account')");
  connection.Execute(
      "INSERT INTO tbl_Protocol (AccountId, Name, SyncId) "
      "VALUES (1, 'Bench', 'BENCH-1')");
  connection.Execute(
      "INSERT INTO tbl_Questionnaire (ProtocolID, Name, SyncId) "
      "VALUES (1, 'Daily', 'Q-DAILY')");
  for (int p = 0; p < participants; ++p) {
    connection.Execute(
        "INSERT INTO tbl_Participant (ParticipantCode, "
        "ProtocolId, Active, DeviceType) "
        "VALUES (?, 1, 1, 'Palm')",
        {"B" + std::to_string(100 + p)});
  }
}

void Run(const std::vector<std::string>& argv) {
  std::string command;
  for (const std::string& word : argv) command += tools::ShellWord(word) + " ";
  std::system((command + ">/dev/null 2>&1").c_str());
}

fs::path FillHandheld(const fs::path& root, const fs::path& program, int participant,
                      int sessions) {
  const fs::path folder = root / ("handheld-" + std::to_string(participant));
  fs::create_directories(folder);
  Run({(program / "ardeno").string(), "handheld", "setting", folder.string(),
       kPersonalizationDatabase, kParticipantSetting, "B" + std::to_string(100 + participant)});
  bench::FillDiaryHandheld(folder, sessions);
  return folder;
}

// Seconds for HotSyncs of the folders, all started at once.
double SecondsToSync(const fs::path& program, const std::vector<fs::path>& handhelds) {
  const auto start = Clock::now();
  std::vector<std::thread> runs;
  for (const fs::path& handheld : handhelds) {
    runs.emplace_back([&, handheld] {
      Run({(program / "ardeno").string(), "hotsync", handheld.string()});
    });
  }
  for (std::thread& run : runs) run.join();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// True when the database holds every session and answer once.
bool Complete(const std::string& address, long sessions) {
  studydb::Connection connection;
  connection.Open(studydb::ConnectionTarget{address, kPassword});
  return std::stol(studydb::GetSqlResult(connection, "SELECT count(*) FROM tbl_DeviceSession")) ==
             sessions &&
         std::stol(studydb::GetSqlResult(connection, "SELECT count(*) FROM tbl_Result")) ==
             sessions * kAnswersPerSession;
}

// The figures of one run, with the server (and its folder) gone at the end.
bool Measure(const fs::path& root) {
  tools::ThrowawayServer cluster(root / "cluster");

  const std::string single = cluster.NewDatabase("single");
  FillStudy(single, 1);
  const fs::path singleProgram = ProgramFolder(root, "program-single", single);
  const fs::path one = FillHandheld(root / "single", singleProgram, 0, kSessions);
  const double singleSeconds = SecondsToSync(singleProgram, {one});
  const bool singleComplete = Complete(single, kSessions);

  const std::string shared = cluster.NewDatabase("concurrent");
  FillStudy(shared, kConduits);
  const fs::path sharedProgram = ProgramFolder(root, "program-concurrent", shared);
  std::vector<fs::path> handhelds;
  for (int p = 0; p < kConduits; ++p) {
    handhelds.push_back(FillHandheld(root / "concurrent", sharedProgram, p, kSessions / kConduits));
  }
  const double concurrentSeconds = SecondsToSync(sharedProgram, handhelds);
  const bool concurrentComplete = Complete(shared, kSessions);

  const fs::path fileProgram = ProgramFolder(root, "program-file", "");
  const std::string file = (fileProgram / studydb::kPreferredDatabaseFile).string();
  FillStudy(file, 1);
  const fs::path fileHandheld = FillHandheld(root / "file", fileProgram, 0, kSessions);
  const double fileSeconds = SecondsToSync(fileProgram, {fileHandheld});
  const bool fileComplete = Complete(file, kSessions);

  std::printf("%d sessions of %d answers through ardeno hotsync, files in %s\n", kSessions,
              kAnswersPerSession, root.c_str());
  std::printf("  server, one conduit:               %8.3f s%s\n", singleSeconds,
              singleComplete ? "" : "  (INCOMPLETE)");
  std::printf("  server, %d conduits at once:        %8.3f s%s\n", kConduits, concurrentSeconds,
              concurrentComplete ? "" : "  (INCOMPLETE)");
  std::printf("  ratio concurrent / single:          %8.2f (must not exceed 1)\n",
              concurrentSeconds / singleSeconds);
  std::printf("  SQLCipher file, one conduit:       %8.3f s%s\n", fileSeconds,
              fileComplete ? "" : "  (INCOMPLETE)");
  std::printf("  ratio server single / file:         %8.2f\n", singleSeconds / fileSeconds);
  return singleComplete && concurrentComplete && fileComplete;
}

}  // namespace

int main() {
  try {
    const platform::TemporaryFolder root("ardeno-server-bench", bench::DiskScratchBase());
    OpenToTheCluster(root.path());
    return Measure(root.path()) ? 0 : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "server_upload_benchmark: %s\n", failure.what());
    return 1;
  }
}
