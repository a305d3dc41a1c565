// How the study database on a PostgreSQL server takes many conduits at once:
// starts a throwaway cluster, then uploads 2,000 sessions of 20 answers through
// real HotSyncs (`ardeno hotsync`) of 8 participants with 250 sessions each:
// one after the other, and all at the same time. Prints both times and their
// ratio (the concurrent run must be the faster), then has 32 participants sync
// at once and checks that every row arrived once. Last it exports the 2,000
// sessions with `ardeno results --wide` as CSV and as an SPSS file and prints
// both times and their ratio (the .sav should take about the CSV's time).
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

#include "bench/bench_command_line.h"
#include "bench/diary_handheld.h"
#include "bench/median.h"
#include "bench/scratch_folder.h"
#include "handheld/diary_databases.h"
#include "platform/shell_words.h"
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
constexpr int kManyConduits = 32;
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

// The command's exit status as std::system gives it; its output is dropped.
int Run(const std::vector<std::string>& argv) {
  std::string command;
  for (const std::string& word : argv) command += platform::ShellWord(word) + " ";
  return std::system((command + ">/dev/null 2>&1").c_str());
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

// Seconds for HotSyncs of the folders, all started at once or one after the other.
double SecondsToSync(const fs::path& program, const std::vector<fs::path>& handhelds,
                     bool atOnce) {
  const auto start = Clock::now();
  std::vector<std::thread> runs;
  for (const fs::path& handheld : handhelds) {
    runs.emplace_back([&, handheld] {
      Run({(program / "ardeno").string(), "hotsync", handheld.string()});
    });
    if (!atOnce) runs.back().join();
  }
  for (std::thread& run : runs) {
    if (run.joinable()) run.join();
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Median seconds of `ardeno results --wide` writing the study in the format;
// negative when a run failed.
double SecondsToExport(const fs::path& program, const std::string& format) {
  std::vector<double> runs;
  for (int run = 0; run < 3; ++run) {
    const fs::path out = program / ("export." + format);
    const auto start = Clock::now();
    const int status = Run({(program / "ardeno").string(), "results", program.string(), "--wide",
                            "--format", format, "--out", out.string()});
    runs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    if (status != 0 || !fs::exists(out) || fs::file_size(out) == 0) return -1;
  }
  return bench::Median(runs);
}

// True when the database holds every session and answer once, each answer
// under a session of its own participant.
bool Complete(const std::string& address, long sessions) {
  studydb::Connection connection;
  connection.Open(studydb::ConnectionTarget{address, kPassword});
  const auto count = [&](const std::string& query) {
    return std::stol(studydb::GetSqlResult(connection, query));
  };
  return count("SELECT count(*) FROM tbl_DeviceSession") == sessions &&
         count("SELECT count(DISTINCT UniqueName || ParticipantCode) FROM tbl_DeviceSession") ==
             sessions &&
         count("SELECT count(*) FROM tbl_Result") == sessions * kAnswersPerSession &&
         count("SELECT count(*) FROM tbl_UploadLedger") == sessions * (kAnswersPerSession + 1);
}

// Participants' handhelds, each with `sessions` sessions, in a study of their own.
struct Study {
  std::string address;
  fs::path program;
  std::vector<fs::path> handhelds;
};

Study MakeStudy(tools::ThrowawayServer& cluster, const fs::path& root, const std::string& name,
                int participants, int sessions) {
  Study study;
  study.address = cluster.NewDatabase(name);
  FillStudy(study.address, participants);
  study.program = ProgramFolder(root, "program-" + name, study.address);
  for (int p = 0; p < participants; ++p) {
    study.handhelds.push_back(FillHandheld(root / name, study.program, p, sessions));
  }
  return study;
}

// The figures of one run, with the server (and its folder) gone at the end.
bool Measure(const fs::path& root) {
  tools::ThrowawayServer cluster(root / "cluster");
  const int sessions = kSessions / kConduits;

  const Study sequential = MakeStudy(cluster, root, "sequential", kConduits, sessions);
  const double sequentialSeconds =
      SecondsToSync(sequential.program, sequential.handhelds, false);
  const bool sequentialComplete = Complete(sequential.address, kSessions);

  const Study concurrent = MakeStudy(cluster, root, "concurrent", kConduits, sessions);
  const double concurrentSeconds = SecondsToSync(concurrent.program, concurrent.handhelds, true);
  const bool concurrentComplete = Complete(concurrent.address, kSessions);

  const int many = kManyConduits * (kSessions / kManyConduits);
  const Study crowd = MakeStudy(cluster, root, "crowd", kManyConduits, kSessions / kManyConduits);
  const double crowdSeconds = SecondsToSync(crowd.program, crowd.handhelds, true);
  const bool crowdComplete = Complete(crowd.address, many);

  std::printf("%d sessions of %d answers through ardeno hotsync, files in %s\n", kSessions,
              kAnswersPerSession, root.c_str());
  std::printf("  %d participants one after the other: %8.3f s%s\n", kConduits, sequentialSeconds,
              sequentialComplete ? "" : "  (INCOMPLETE)");
  std::printf("  %d participants at once:            %8.3f s%s\n", kConduits, concurrentSeconds,
              concurrentComplete ? "" : "  (INCOMPLETE)");
  std::printf("  ratio at once / one after the other:  %6.2f (must stay below 1)\n",
              concurrentSeconds / sequentialSeconds);
  std::printf("  %d participants at once:           %8.3f s, every row once: %s\n", kManyConduits,
              crowdSeconds, crowdComplete ? "yes" : "NO");

  const double csv = SecondsToExport(sequential.program, "csv");
  const double sav = SecondsToExport(sequential.program, "sav");
  if (csv < 0 || sav < 0) {
    std::fprintf(stderr, "ardeno results failed on %s\n", sequential.program.c_str());
    return false;
  }
  std::printf("  export of %d sessions, CSV:          %8.3f s\n", kSessions, csv);
  std::printf("  export of %d sessions, .sav:         %8.3f s\n", kSessions, sav);
  std::printf("  export .sav / CSV:                     %6.2f\n", sav / csv);
  return sequentialComplete && concurrentComplete && crowdComplete;
}

}  // namespace

constexpr const char* kAbout =
    "Times HotSyncs of 8 participants into a throwaway PostgreSQL cluster one after\nthe other and all at once, prints both times and their ratio, then has 32\nparticipants sync at once and checks every row arrived once.\nFiles go to $TMPDIR (else /tmp), or the current folder when that is in memory.\n";

int main(int argc, char** argv) {
  if (const auto status = ardeno::bench::HandleCommandLine(argc, argv, kAbout)) return *status;
  try {
    const platform::TemporaryFolder root("ardeno-server-bench", bench::DiskScratchBase());
    OpenToTheCluster(root.path());
    return Measure(root.path()) ? 0 : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "server_upload_benchmark: %s\n", failure.what());
    return 1;
  }
}
