// Building a study of many participants through the programs a study team runs.
#include "bench/scale_study.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "bench/timed_process.h"
#include "platform/error.h"
#include "studydb/database_file.h"
#include "studydb/database_handle.h"
#include "studydb/statement.h"

namespace ardeno::bench {

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::year_month_day kFirstDay{std::chrono::year(2024), std::chrono::January,
                                                std::chrono::day(8)};
// A multi-site study: participants live in several zones.
constexpr const char* kZones[] = {"Europe/Berlin", "America/New_York", "Asia/Kolkata",
                                  "Australia/Sydney"};

// Zero-padded year-month-day, such as 2024-01-08, the form in which the diary command gets its
// --start.
std::string DayText(std::chrono::sys_days day) {
  const std::chrono::year_month_day date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// Pads to five digits, so 7 gives S00007 and codes sort as text in number order up to 99999.
std::string ParticipantCode(int number) {
  char code[16];
  std::snprintf(code, sizeof code, "S%05d", number);
  return code;
}

// Linux links /proc/self/exe to the running binary, so the programs are looked for beside the
// benchmark, whatever the current folder is.
fs::path BuiltFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

}  // namespace

// An empty serverAddress selects a database file inside the program folder. The root should be
// fresh, since copy_file throws when its target already exists.
ScaleStudy::ScaleStudy(const fs::path& root, const std::string& serverAddress, int days)
    : root_(root), program_(root / "program"), onServer_(!serverAddress.empty()), days_(days) {
  fs::create_directories(program_ / "Backup");
  fs::create_directories(root_ / "handhelds");
  for (const char* name : {"ardenosync", "ardeno"}) {
    fs::copy_file(BuiltFolder() / name, program_ / name);
  }
  const fs::path samples = fs::path(ARDENO_SOURCE_DIR) / "samples";
  fs::copy(samples / "Backup", program_ / "Backup", fs::copy_options::recursive);
  address_ = onServer_ ? serverAddress : (program_ / "ARDENO.2.0.0.5.cldf").string();
  std::ofstream(program_ / "ArdenoSync.conf")
      << "database_password = " << kStudyPassword << "\n"
      << "debug_folder = " << program_.string() << "/\n"
      << "export_folder = " << program_.string() << "/\n"
      << (onServer_ ? "database_url = " + address_ + "\n" : "");
  // The settings hold the password in plain text, so only the owner keeps access.
  fs::permissions(program_ / "ArdenoSync.conf", fs::perms::owner_read | fs::perms::owner_write);
  studydb::CreateStudyDatabase(address_, kStudyPassword);
  std::ifstream study(samples / "study.sql");
  // Wrapping the whole sample script in one transaction makes it a single commit instead of one
  // per statement.
  studydb::OpenDatabase({address_, kStudyPassword}, false)
      ->RunScript("BEGIN;\n" + std::string(std::istreambuf_iterator<char>(study), {}) +
                  "\nCOMMIT;");
}

std::string ScaleStudy::FirstDay() const { return DayText(std::chrono::sys_days(kFirstDay)); }

// The first day counts as one of days_, hence the minus one: 30 days from 2024-01-08 end on
// 2024-02-06.
std::string ScaleStudy::LastDay() const {
  return DayText(std::chrono::sys_days(kFirstDay) + std::chrono::days(days_ - 1));
}

// The argument is a total, not an increment: with 4 participants, GrowTo(10) adds numbers 5 to 10,
// and a total already reached adds none.
void ScaleStudy::GrowTo(int participants) {
  while (participants_ < participants) AddParticipant(++participants_);
  // A study that grew over months has the planner's statistics its server's
  // autovacuum keeps; one loaded in minutes may not have them yet.
  if (onServer()) studydb::OpenDatabase({address_, kStudyPassword}, false)->RunScript("ANALYZE");
}

// Runs a command of the program folder's ardeno; its output goes to root/last-step.txt.
double ScaleStudy::Ardeno(const std::vector<std::string>& arguments) {
  // The arguments must not be empty, as the first one names the command in the error. A failure
  // throws, which ends the sequence of steps in AddParticipant, so callers need not check the
  // returned seconds.
  std::vector<std::string> command{(program_ / "ardeno").string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const ProcessRun run = RunTimed(command, "/dev/null", root_ / "last-step.txt");
  if (run.failed()) {
    throw Error(kErrRunTime, "ardeno " + arguments.front() + " failed; its output is in " +
                                 (root_ / "last-step.txt").string());
  }
  return run.seconds;
}

// The steps depend on their order: the study must know the participant before the first HotSync,
// and the diary has to be on the handheld before the second one, which uploads it.
void ScaleStudy::AddParticipant(int number) {
  const std::string code = ParticipantCode(number);
  {
    // The inner block closes this connection before the ardeno processes below open the same
    // database.
    const auto handle = studydb::OpenDatabase({address_, kStudyPassword}, false);
    // The maximum without GROUP BY yields a row even for an empty table, where coalesce makes the
    // new key 1; with a highest key of 3 it is 4.
    studydb::Statement(*handle,
                       // The sample study's rows give their keys, which a server's
                       // sequence does not see.
                       "INSERT INTO tbl_Participant (ParticipantId, ParticipantCode, "
                       "ProtocolId, Active, DeviceType) SELECT coalesce(max(ParticipantId), 0) "
                       "+ 1, ?, 1, 1, 'Palm' FROM tbl_Participant",
                       {code})
        .Step();
    // Zones rotate with the number: 1 gets America/New_York, 4 wraps round to Europe/Berlin.
    studydb::Statement(*handle,
                       "INSERT INTO tbl_ParticipantZone (ParticipantCode, TimeZone) VALUES (?, ?)",
                       {code, kZones[number % std::size(kZones)]})
        .Step();
  }
  const std::string handheld = (root_ / "handhelds" / code).string();
  Ardeno({"handheld", "init", handheld, "--user", code});
  Ardeno({"handheld", "setting", handheld, "Personalization-Tqvs", "USER", code});
  Ardeno({"hotsync", handheld});
  // Seeding with the participant's number gives each diary its own seed and repeats that seed in
  // the next study built.
  Ardeno({"handheld", "diary", handheld, "--days", std::to_string(days_), "--start", FirstDay(),
          "--seed", std::to_string(number)});
  // Only this upload's time is kept; the earlier HotSync's is dropped. Entries follow the order in
  // which participants were added.
  uploadSeconds_.push_back(Ardeno({"hotsync", handheld}));
}

}  // namespace ardeno::bench
