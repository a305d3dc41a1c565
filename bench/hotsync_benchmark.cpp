// What a user waits for: whole `ardeno hotsync` runs that upload the diary
// simulator's 60-day and 300-day diaries, each against the reference engine
// storing the same rows (sessions, answers and audit entries, and the ledger)
// in one transaction, as a whole process on the same disk: the `sqlcipher`
// shell for the file, `psql` with COPY for a throwaway PostgreSQL cluster.
// Runs are paired (HotSync, then reference, on fresh copies) and each figure
// is the median of several. Prints one line per kind: the times, their ratio
// and the growth from 60 to 300 days; then the empty HotSync against the shell
// opening the keyed file, and the HotSync's peak memory. Last, eight
// participants' 300-day diaries go into one file at once: each HotSync's time
// against one of them alone, and all of them against eight in turn.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_command_line.h"
#include "bench/median.h"
#include "bench/scratch_folder.h"
#include "bench/timed_process.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/temporary_folder.h"
#include "studydb/database_file.h"
#include "studydb/database_handle.h"
#include "studydb/key_settings.h"
#include "studydb/statement.h"
#include "tools/common/throwaway_server.h"

namespace {

namespace fs = std::filesystem;
using namespace ardeno;

constexpr int kPairedRuns = 5;
constexpr const char* kPassword = "bench!mark";
constexpr int kAtOnce = 8;
constexpr int kShortDiary = 60;
constexpr int kLongDiary = 300;
constexpr const char* kTables[] = {"tbl_DeviceSession", "tbl_Result", "tbl_UploadLedger"};
constexpr const char* kKeys[] = {"SessionID", "ResultId", "LedgerId"};

using Run = bench::ProcessRun;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// What the shell runs first to open the study file: its key, with the key
// settings the program makes files with.
std::string KeyLines() {
  return "PRAGMA key = " + Quoted(kPassword) + ";\n" +
         studydb::KeySettingsSql(studydb::KeySettings::Current, "main") + "\n";
}

void Copy(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// The highest key of each upload table, as the study stands. The handle is
// the benchmark's own and closed at once: a shared one would stay open and keep
// a server's database from being copied.
std::vector<std::string> HighestKeys(const std::string& address, const std::string& password) {
  const auto handle = studydb::OpenDatabase({address, password}, false);
  std::vector<std::string> keys;
  for (std::size_t t = 0; t < std::size(kTables); ++t) {
    studydb::Statement highest(
        *handle, "SELECT coalesce(max(" + std::string(kKeys[t]) + "), 0) FROM " + kTables[t], {});
    highest.Step();
    keys.push_back(highest.ColumnValue(0).ToText());
  }
  return keys;
}

// A copy of a database of the cluster that address names, replacing `to`.
void CopyDatabase(const std::string& address, const std::string& from, const std::string& to) {
  // The last dbname of a libpq connection string counts.
  const auto maintenance = studydb::OpenDatabase({address + " dbname=postgres", ""}, false);
  maintenance->RunScript("DROP DATABASE IF EXISTS " + to);
  maintenance->RunScript("CREATE DATABASE " + to + " TEMPLATE " + from);
}

fs::path BuiltFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Runs a toolbox command of the program folder; throws when it fails.
void Ardeno(const fs::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> command{(program / "ardeno").string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  if (bench::RunTimed(command).failed()) {
    throw Error(kErrRunTime, "ardeno " + arguments.front() + " failed");
  }
}

// The sample study's participant P101, and P102 on as many as asked for.
std::string ParticipantCode(int participant) { return "P" + std::to_string(101 + participant); }

// Participants of the sample study with a program folder as an installation
// has it, the protocol loaded onto each one's handheld by a first HotSync and a
// simulated diary on it; kept as it is before the upload, to copy from for
// every run.
class Stage {
 public:
  Stage(const fs::path& root, int days, tools::ThrowawayServer* server, int participants = 1)
      : root_(root), program_(root / "program") {
    fs::create_directories(program_ / "Backup");
    for (const char* name : {"ardenosync", "ardeno"}) {
      fs::copy_file(BuiltFolder() / name, program_ / name);
    }
    const fs::path samples = fs::path(ARDENO_SOURCE_DIR) / "samples";
    fs::copy(samples / "Backup", program_ / "Backup", fs::copy_options::recursive);
    address_ = (program_ / "ARDENO.2.0.0.5.cldf").string();
    if (server) {
      onServer_ = true;
      database_ = "diary_" + std::to_string(days);
      address_ = server->NewDatabase(database_);
    }
    std::ofstream(program_ / "ArdenoSync.conf")
        << "database_password = " << kPassword << "\n"
        << "debug_folder = " << program_.string() << "/\n"
        << "export_folder = " << program_.string() << "/\n"
        << (server ? "database_url = " + address_ + "\n" : "");
    fs::permissions(program_ / "ArdenoSync.conf", fs::perms::owner_read | fs::perms::owner_write);
    studydb::CreateStudyDatabase(address_, kPassword);
    std::ifstream study(samples / "study.sql");
    std::string script = "BEGIN;\n" + std::string(std::istreambuf_iterator<char>(study), {});
    // The sample has three participants.
    for (int p = 3; p < participants; ++p) {
      script += "\nINSERT INTO tbl_Participant (ParticipantId, ParticipantCode, ProtocolId, "
                "Active, DeviceType) VALUES (" + std::to_string(p + 1) + ", '" +
                ParticipantCode(p) + "', 1, 1, 'Palm');";
    }
    studydb::OpenDatabase({address_, kPassword}, false)->RunScript(script + "\nCOMMIT;");
    for (int p = 0; p < participants; ++p) {
      handhelds_.push_back(root / ("handheld-" + ParticipantCode(p)));
      const std::string folder = handhelds_.back().string();
      Ardeno(program_, {"handheld", "init", folder, "--user", ParticipantCode(p)});
      Ardeno(program_, {"handheld", "setting", folder, "Personalization-Tqvs", "USER",
                        ParticipantCode(p)});
      if (HotSync(p).seconds < 0) throw Error(kErrRunTime, "the protocol did not load");
      Ardeno(program_, {"handheld", "diary", folder, "--days", std::to_string(days), "--start",
                        "2024-01-08", "--seed", std::to_string(7 + p)});
    }
    keysBefore_ = HighestKeys(address_, kPassword);
    for (const fs::path& handheld : handhelds_) Copy(handheld, Before(handheld));
    if (onServer_) {
      CopyDatabase(address_, database_, database_ + "_before");
    } else {
      Copy(address_, root_ / "database-before");
    }
  }

  // Puts the study and the handheld back as they were before the upload.
  void Reset() {
    for (const fs::path& handheld : handhelds_) Copy(Before(handheld), handheld);
    if (onServer_) {
      CopyDatabase(address_, database_ + "_before", database_);
    } else {
      Copy(root_ / "database-before", address_);
    }
  }

  // What it printed is kept in root/hotsync-CODE.txt.
  Run HotSync(int participant = 0) { return bench::WaitTimed(StartHotSync(participant)); }

  // Every participant's HotSync, all started at once.
  std::vector<Run> HotSyncsAtOnce() {
    std::vector<bench::TimedStart> started;
    for (std::size_t p = 0; p < handhelds_.size(); ++p) {
      started.push_back(StartHotSync(static_cast<int>(p)));
    }
    std::vector<Run> runs;
    for (const bench::TimedStart& one : started) runs.push_back(bench::WaitTimed(one));
    return runs;
  }

  const fs::path& root() const { return root_; }
  // The study database: the file's path or the server's connection string.
  const std::string& address() const { return address_; }
  const std::vector<std::string>& keysBefore() const { return keysBefore_; }

 private:
  bench::TimedStart StartHotSync(int participant) {
    return bench::StartTimed(
        {(program_ / "ardeno").string(), "hotsync", handhelds_[participant].string()}, "/dev/null",
        root_ / ("hotsync-" + ParticipantCode(participant) + ".txt"));
  }
  static fs::path Before(const fs::path& handheld) { return handheld.string() + "-before"; }

  fs::path root_, program_;
  std::vector<fs::path> handhelds_;
  bool onServer_ = false;
  std::string database_;
  std::string address_;
  std::vector<std::string> keysBefore_;
};

// The reference engine storing the rows one HotSync stored.
class Reference {
 public:
  virtual ~Reference() = default;
  // Takes the rows the upload stored, from the study as the HotSync left it.
  virtual void TakeRows(Stage& stage) = 0;
  // Stores them into the study as it was before, in one transaction.
  virtual Run Store(Stage& stage) = 0;
};

// The sqlcipher shell: the rows as INSERT statements of the shell's own
// making, replayed in one transaction.
class ShellReference : public Reference {
 public:
  void TakeRows(Stage& stage) override {
    const fs::path root = stage.root();
    std::ofstream query(root / "take.sql");
    query << KeyLines();
    for (std::size_t t = 0; t < std::size(kTables); ++t) {
      query << ".mode insert " << kTables[t] << "\nSELECT * FROM " << kTables[t] << " WHERE "
            << kKeys[t] << " > " << stage.keysBefore()[t] << ";\n";
    }
    query.close();
    bench::RunTimed({"sqlcipher", "-bail", stage.address()}, root / "take.sql",
          root / "rows.sql");
    std::ofstream script(root / "store.sql");
    script << KeyLines() << "BEGIN;\n"
           << std::ifstream(root / "rows.sql").rdbuf() << "COMMIT;\n";
  }
  Run Store(Stage& stage) override {
    const fs::path root = stage.root();
    return bench::RunTimed({"sqlcipher", "-bail", stage.address()}, root / "store.sql");
  }
};

// psql: the rows as COPY data of the server's own making, loaded in one
// transaction.
class CopyReference : public Reference {
 public:
  void TakeRows(Stage& stage) override {
    const fs::path root = stage.root();
    std::ofstream script(root / "store.sql");
    script << "BEGIN;\n";
    for (std::size_t t = 0; t < std::size(kTables); ++t) {
      const fs::path data = root / (std::string(kTables[t]) + ".copy");
      bench::RunTimed({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", stage.address(), "-c",
             "COPY (SELECT * FROM " + std::string(kTables[t]) + " WHERE " + kKeys[t] + " > " +
                 stage.keysBefore()[t] + ") TO STDOUT"},
            "/dev/null", data);
      script << "COPY " << kTables[t] << " FROM STDIN;\n"
             << std::ifstream(data).rdbuf() << "\\.\n";
    }
    script << "COMMIT;\n";
  }
  Run Store(Stage& stage) override {
    return bench::RunTimed({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", stage.address(),
                  "-f", (stage.root() / "store.sql").string()});
  }
};

struct Figures {
  double hotsync = -1;
  double reference = -1;
  double peakMegabytes = 0;
  double Ratio() const { return hotsync / reference; }
};

// Median times of paired runs; negative when a run failed.
Figures Measure(Stage& stage, Reference& reference) {
  std::vector<double> hotsyncs;
  std::vector<double> references;
  Figures figures;
  for (int run = 0; run < kPairedRuns; ++run) {
    stage.Reset();
    const Run hotsync = stage.HotSync();
    if (hotsync.seconds < 0) return {};
    hotsyncs.push_back(hotsync.seconds);
    figures.peakMegabytes = std::max(figures.peakMegabytes, hotsync.peakMegabytes);
    if (run == 0) reference.TakeRows(stage);
    stage.Reset();
    const Run stored = reference.Store(stage);
    if (stored.seconds < 0) return {};
    references.push_back(stored.seconds);
  }
  figures.hotsync = bench::Median(hotsyncs);
  figures.reference = bench::Median(references);
  return figures;
}

// A HotSync with nothing to do against the shell opening the keyed file
// (reading it, so that the key is derived) and running an empty transaction.
Figures MeasureEmpty(Stage& stage) {
  const fs::path script = stage.root() / "empty.sql";
  std::ofstream(script) << KeyLines() << "SELECT count(*) FROM sqlite_master;\nBEGIN;\nCOMMIT;\n";
  stage.Reset();
  if (stage.HotSync().seconds < 0) return {};
  std::vector<double> hotsyncs;
  std::vector<double> shells;
  for (int run = 0; run < kPairedRuns; ++run) {
    hotsyncs.push_back(stage.HotSync().seconds);
    shells.push_back(
        bench::RunTimed({"sqlcipher", "-bail", stage.address()}, script).seconds);
    if (hotsyncs.back() < 0 || shells.back() < 0) return {};
  }
  return {bench::Median(hotsyncs), bench::Median(shells), 0};
}

bool PrintKind(const char* kind, const char* engine, const Figures& shortDiary,
               const Figures& longDiary) {
  if (shortDiary.hotsync < 0 || longDiary.hotsync < 0) {
    std::printf("%s: a run failed\n", kind);
    return false;
  }
  std::printf("%-15s %d days: ardeno hotsync %.3f s, %s %.3f s, ratio %.2f; %d days: ratio %.2f; "
              "growth %d -> %d days x%.2f\n",
              kind, kLongDiary, longDiary.hotsync, engine, longDiary.reference, longDiary.Ratio(),
              kShortDiary, shortDiary.Ratio(), kShortDiary, kLongDiary,
              longDiary.hotsync / shortDiary.hotsync);
  return true;
}

bool MeasureKind(const fs::path& root, tools::ThrowawayServer* server, Reference& reference,
                 const char* kind, const char* engine, Figures* empty) {
  Stage shortStage(root / (std::string(kind) + "-short"), kShortDiary, server);
  Stage longStage(root / (std::string(kind) + "-long"), kLongDiary, server);
  const Figures shortDiary = Measure(shortStage, reference);
  const Figures longDiary = Measure(longStage, reference);
  const bool measured = PrintKind(kind, engine, shortDiary, longDiary);
  std::printf("%-15s peak memory of the %d-day HotSync: %.1f MB\n", kind, kLongDiary,
              longDiary.peakMegabytes);
  if (empty) *empty = MeasureEmpty(longStage);
  return measured;
}

// Every participant's HotSync at once against the same HotSyncs in turn:
// false when one of them failed.
bool MeasureAtOnce(const fs::path& root) {
  Stage stage(root / "file-at-once", kLongDiary, nullptr, kAtOnce);
  std::vector<double> slowest, typical, alone, inTurn;
  for (int run = 0; run < kPairedRuns; ++run) {
    stage.Reset();
    std::vector<double> together;
    for (const Run& one : stage.HotSyncsAtOnce()) together.push_back(one.seconds);
    stage.Reset();
    std::vector<double> single;
    for (int p = 0; p < kAtOnce; ++p) single.push_back(stage.HotSync(p).seconds);
    if (std::min(*std::min_element(together.begin(), together.end()),
                 *std::min_element(single.begin(), single.end())) < 0) {
      std::printf("%d HotSyncs at once: a run failed\n", kAtOnce);
      return false;
    }
    slowest.push_back(*std::max_element(together.begin(), together.end()));
    typical.push_back(bench::Median(together));
    alone.push_back(bench::Median(single));
    double sum = 0;
    for (const double seconds : single) sum += seconds;
    inTurn.push_back(sum);
  }
  std::printf("%-15s %d HotSyncs of %d days at once, all finished: slowest %.3f s, median "
              "%.3f s; one alone %.3f s; all at once against in turn %.3f s / %.3f s, "
              "ratio %.2f\n",
              "SQLCipher file", kAtOnce, kLongDiary, bench::Median(slowest),
              bench::Median(typical), bench::Median(alone), bench::Median(slowest),
              bench::Median(inTurn), bench::Median(slowest) / bench::Median(inTurn));
  return true;
}

}  // namespace

constexpr const char* kAbout =
    "Times whole `ardeno hotsync` runs of the simulated 60- and 300-day diaries against\n"
    "the sqlcipher shell and psql COPY storing the same rows in one transaction (a\n"
    "throwaway PostgreSQL cluster), paired, median of several runs; prints the\n"
    "ratios, the growth from 60 to 300 days, the empty HotSync and the peak memory;\n"
    "then eight 300-day HotSyncs into one file at once against the same in turn.\n"
    "Files go to $TMPDIR (else /tmp), or the current folder when that is in memory.\n";

int main(int argc, char** argv) {
  if (const auto status = ardeno::bench::HandleCommandLine(argc, argv, kAbout)) return *status;
  try {
    platform::TemporaryFolder scratch("ardeno-hotsync-bench", bench::DiskScratchBase());
    const fs::path& root = scratch.path();
    // The cluster runs as the postgres user when the benchmark runs as root.
    fs::permissions(root, fs::perms::others_read | fs::perms::others_exec |
                              fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::add);
    std::printf("whole processes on the disk, in %s; median of %d paired runs\n", root.c_str(),
                kPairedRuns);
    ShellReference shell;
    Figures empty;
    bool measured = MeasureKind(root, nullptr, shell, "SQLCipher file", "sqlcipher shell", &empty);
    if (empty.hotsync < 0) {
      std::printf("empty HotSync: a run failed\n");
      measured = false;
    } else {
      std::printf("%-15s nothing to upload: ardeno hotsync %.3f s, shell opening the keyed file "
                  "%.3f s, ratio %.2f\n",
                  "SQLCipher file", empty.hotsync, empty.reference, empty.Ratio());
    }
    measured = MeasureAtOnce(root) && measured;
    {
      tools::ThrowawayServer server(root / "cluster");
      CopyReference copy;
      measured = MeasureKind(root, &server, copy, "PostgreSQL", "psql COPY", nullptr) && measured;
    }
    if (!measured) {
      scratch.Keep();
      std::printf("the folders are kept in %s\n", root.c_str());
    }
    return measured ? 0 : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "hotsync_benchmark: %s\n", failure.what());
    return 1;
  }
}
