// What keeping sites apart costs the upload: in a throwaway PostgreSQL cluster,
// pairs of HotSyncs of the same diary (2,000 sessions of 20 answers) into two
// fresh study databases, one whose desktop connects as the owner of the tables
// and one under row-level security whose desktop connects as a site's role
// (`ardeno studydb site add`). The two of a pair run one after the other, in
// turns which goes first; prints each pair's times and the median ratio, which
// should stay at most 1.1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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

constexpr int kSessions = 2000;
// An odd count makes the median one pair's own ratio; of the nine pairs, the owner's run goes
// first in five (0, 2, 4, 6 and 8) and the site's in four.
constexpr int kPairs = 9;
constexpr const char* kPassword = "bench!mark";
// One participant code ties three steps together: the row NewStudy inserts, the site assignment in
// StudyFolder and the setting written to the handheld must all name the same participant.
constexpr const char* kCode = "B100";

// Each word passes through ShellWord because std::system hands the line to a shell. The callers
// here ignore the status; SecondsToSync judges a run by the rows that StoredWhole finds.
int Run(const std::vector<std::string>& argv) {
  std::string command;
  for (const std::string& word : argv) command += platform::ShellWord(word) + " ";
  return std::system((command + ">/dev/null 2>&1").c_str());
}

// Empty settings leave the folder without an ArdenoSync.conf, as the site's folder needs: there
// `studydb site add` is handed the path of that file instead.
fs::path ProgramFolder(const fs::path& folder, const std::string& settings) {
  fs::create_directories(folder);
  // The link leads to the running benchmark, so both programs must lie beside it; copy_file throws
  // when one is missing.
  const fs::path built = fs::read_symlink("/proc/self/exe").parent_path();
  for (const char* program : {"ardenosync", "ardeno"}) {
    fs::copy_file(built / program, folder / program, fs::copy_options::overwrite_existing);
  }
  if (!settings.empty()) {
    // The unnamed stream is flushed and closed at the end of this statement, before the
    // permissions are narrowed to the owner on the next.
    std::ofstream(folder / "ArdenoSync.conf") << settings;
    fs::permissions(folder / "ArdenoSync.conf", fs::perms::owner_read | fs::perms::owner_write);
  }
  return folder;
}

// The order of the inserts matters: the protocol refers to account 1, and the questionnaire and
// the participant refer to protocol 1, ids that lean on the database being new.
std::string NewStudy(tools::ThrowawayServer& cluster, const std::string& name) {
  const std::string address = cluster.NewDatabase(name);
  studydb::CreateStudyDatabase(address, kPassword);
  studydb::Connection connection;
  connection.Open(studydb::ConnectionTarget{address, kPassword});
  connection.Execute("INSERT INTO tbl_Account (Name) VALUES ('Bench Account')");
  connection.Execute("INSERT INTO tbl_Protocol (AccountId, Name, SyncId) VALUES (1, 'Bench', "
                     "'BENCH-1')");
  connection.Execute("INSERT INTO tbl_Questionnaire (ProtocolID, Name, SyncId) VALUES (1, "
                     "'Daily', 'Q-DAILY')");
  connection.Execute("INSERT INTO tbl_Participant (ParticipantCode, ProtocolId, Active, "
                     "DeviceType) VALUES (?, 1, 1, 'Palm')",
                     {kCode});
  return address;
}

// The study folder a HotSync runs from: the owner's, or a new site's.
fs::path StudyFolder(const fs::path& root, const std::string& address, bool sites) {
  // The owner's folder is made for a site run as well, because its ardeno adds the site and
  // assigns the participant; only the HotSync then runs from the site's folder.
  const fs::path owner = ProgramFolder(root / "owner", "database_password = " +
                                                           std::string(kPassword) +
                                                           "\ndatabase_url = " + address + "\n");
  if (!sites) return owner;
  const fs::path site = ProgramFolder(root / "site", "");
  // The site must exist before the participant can be assigned to it.
  Run({(owner / "ardeno").string(), "studydb", "site", "add", address, "north", "--settings",
       (site / "ArdenoSync.conf").string()});
  Run({(owner / "ardeno").string(), "studydb", "site", "assign", address, "north", kCode});
  return site;
}

// Both kinds of run are counted over the owner's address and password, never the site's settings,
// so the check is the same for each. With 20 answers a session it expects 2,000 x 20 = 40,000
// rows.
bool StoredWhole(const std::string& address) {
  studydb::Connection connection;
  connection.Open(studydb::ConnectionTarget{address, kPassword});
  return std::stol(studydb::GetSqlResult(connection, "SELECT count(*) FROM tbl_Result")) ==
         long{kSessions} * bench::kAnswersPerSession;
}

// Seconds of one HotSync of a fresh diary into a fresh study.
double SecondsToSync(tools::ThrowawayServer& cluster, const fs::path& root, int pair,
                     bool sites) {
  // The name serves for the database and the folder alike, and differs in every run: pair 3 uses
  // plain_3 and sites_3.
  const std::string name = std::string(sites ? "sites_" : "plain_") + std::to_string(pair);
  const std::string address = NewStudy(cluster, name);
  const fs::path folder = StudyFolder(root / name, address, sites);
  const fs::path handheld = root / name / "handheld";
  fs::create_directories(handheld);
  Run({(folder / "ardeno").string(), "handheld", "setting", handheld.string(),
       kPersonalizationDatabase, kParticipantSetting, kCode});
  bench::FillDiaryHandheld(handheld, kSessions);
  // Creating the study, the site and the diary stays outside the clock; the time covers the whole
  // hotsync process, its start included.
  const auto start = Clock::now();
  Run({(folder / "ardeno").string(), "hotsync", handheld.string()});
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The rows are counted after the clock has stopped; -1 tells Measure that some are missing or
  // too many.
  return StoredWhole(address) ? seconds : -1;
}

bool Measure(const fs::path& root) {
  tools::ThrowawayServer cluster(root / "cluster");
  std::vector<double> ratios;
  std::printf("HotSyncs of %d sessions of %d answers, without and with sites kept apart\n",
              kSessions, bench::kAnswersPerSession);
  for (int pair = 0; pair < kPairs; ++pair) {
    // Taking turns keeps a drift of the machine or the cluster from always favouring one side:
    // pair 0 starts with the owner, pair 1 with the site.
    const bool sitesFirst = pair % 2 == 1;
    const double first = SecondsToSync(cluster, root, pair, sitesFirst);
    const double second = SecondsToSync(cluster, root, pair, !sitesFirst);
    const double plain = sitesFirst ? second : first;
    const double sites = sitesFirst ? first : second;
    // One incomplete run ends the benchmark without a median, since a HotSync that stored too
    // little would give a meaningless ratio.
    if (plain < 0 || sites < 0) {
      std::fprintf(stderr, "pair %d did not store every row\n", pair);
      return false;
    }
    // A site run of 2.1 s against an owner run of 2.0 s gives 1.05, within the limit of 1.1.
    ratios.push_back(sites / plain);
    std::printf("  pair %d: owner %7.3f s, site under row-level security %7.3f s, ratio %5.3f\n",
                pair, plain, sites, sites / plain);
  }
  const double median = bench::Median(ratios);
  std::printf("  median ratio with sites / without: %5.3f (must stay at most 1.1)\n", median);
  return median <= 1.1;
}

}  // namespace

constexpr const char* kAbout =
    "Times pairs of HotSyncs into a throwaway PostgreSQL cluster, as the owner of the\n"
    "tables and as a site's role under row-level security, and prints the median ratio.\n";

int main(int argc, char** argv) {
  if (const auto status = ardeno::bench::HandleCommandLine(argc, argv, kAbout)) return *status;
  try {
    // The folder outlives Measure, so the cluster inside it is gone before the folder is.
    const platform::TemporaryFolder root("ardeno-site-bench", bench::DiskScratchBase());
    fs::permissions(root.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    return Measure(root.path()) ? 0 : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "site_security_benchmark: %s\n", failure.what());
    return 1;
  }
}
