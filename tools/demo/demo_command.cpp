// ardeno demo [--dir D] [--server]: sets up a program folder with the sample study and a
// handheld for one participant, then runs a HotSync that loads the protocol,
// a week of diary, a HotSync that uploads it and one that finds nothing new,
// and checks that every session and answer of the week arrived.
#include "tools/demo/demo_command.h"

#include <iostream>
#include <optional>

#include "handheld/diary_folder_access.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "studydb/key_settings.h"
#include "tools/common/throwaway_server.h"
#include "tools/demo/demo_process.h"
#include "tools/demo/demo_samples.h"
#include "tools/demo/demo_setup.h"
#include "tools/demo/demo_snapshots.h"
#include "tools/diary/diary_simulator.h"

namespace ardeno::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultFolder = "ardeno-demo";
constexpr int kDiaryDays = 7;
// Fixed, so that the simulator gets the same seed in each run; the start date still moves with the
// calendar.
constexpr std::uint32_t kDiarySeed = 1;

// Holds differences between two snapshots, not totals. A count is negative when rows have gone,
// and Nothing() then returns false, as it does for added rows.
struct StudyChange {
  std::int64_t diarySessions, auditSessions, answers, auditEntries;

  bool Nothing() const {
    return diarySessions == 0 && auditSessions == 0 && answers == 0 && auditEntries == 0;
  }
};

// The values follow the order in which the members are declared. With 5 answers before and 47
// after, the third value is 42.
StudyChange Difference(const StudySnapshot& before, const StudySnapshot& after) {
  return {after.diarySessions - before.diarySessions, after.auditSessions - before.auditSessions,
          after.answers - before.answers, after.auditEntries - before.auditEntries};
}

// Only exactly 1 takes the singular; 0 gives "0 sessions".
std::string Plural(std::int64_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A path as a shell word.
std::string Quoted(const fs::path& path) {
  const std::string text = path.string();
  if (text.find_first_not_of(
          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-") ==
      std::string::npos) {
    return text;
  }
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so each one closes the quoted text, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Keeps the outcome of the latest HotSync only, each run replacing the one before. It refers to
// the caller's layout, which must outlive it.
class Demo {
 public:
  Demo(const DemoLayout& layout, std::string password)
      : layout_(layout), password_(std::move(password)) {}

  // Runs HotSync `number` and prints what it did; false when it failed.
  bool HotSync(int number, const std::string& purpose) {
    // The snapshots on both sides of the run are what the report and the final check rest on. They
    // must be taken before the HotSync starts, or its own work would be missing from the
    // differences.
    const HandheldSnapshot handheld_before = SnapshotHandheld(layout_.handheld);
    const StudySnapshot study_before = SnapshotStudy(layout_, password_);
    // The dialog log is read as a whole each time, so this count marks where the boxes of this run
    // begin.
    const std::size_t boxes_before = MessageBoxTexts(layout_.dialogLog).size();

    const int status = RunDemoHotSync(layout_, number);

    // The results are kept before the status is looked at, so change() and handheld() describe a
    // failed run too.
    handheld_ = SnapshotHandheld(layout_.handheld);
    const StudySnapshot study_after = SnapshotStudy(layout_, password_);
    change_ = Difference(study_before, study_after);
    const std::vector<std::string> boxes = MessageBoxTexts(layout_.dialogLog);

    std::cout << "\nHotSync " << number << ": " << purpose << " (exit status " << status << ")\n";
    const std::vector<std::string> changes = HandheldChanges(handheld_before, handheld_);
    std::cout << "  handheld:" << (changes.empty() ? " nothing changed" : "") << "\n";
    for (const std::string& line : changes) std::cout << "    " << line << "\n";
    std::cout << "  study database: ";
    if (change_.Nothing()) {
      std::cout << "nothing stored\n";
    } else {
      std::cout << Plural(change_.diarySessions, "session", "sessions") << " with "
                << Plural(change_.answers, "answer", "answers") << " stored, and "
                << Plural(change_.auditEntries, "alarm audit entry", "alarm audit entries")
                << " under "
                << Plural(change_.auditSessions, "\"Alarm Audit\" session",
                          "\"Alarm Audit\" sessions")
                << "\n";
    }
    std::cout << "  " << kDemoParticipant << "'s LastSyncStatus: \"" << study_after.lastSyncStatus
              << "\"\n";
    if (boxes.size() > boxes_before) {
      std::cout << "  message boxes:\n";
      // With 2 boxes before and 3 now, only the one at index 2 is printed.
      for (std::size_t i = boxes_before; i < boxes.size(); ++i) {
        std::cout << "    \"" << boxes[i] << "\"\n";
      }
    }
    std::cout << "  output: " << layout_.HotSyncOutput(number).string() << "\n";
    // The exit status alone decides. The report above is printed either way, so a failed run can
    // still be studied.
    return status == 0;
  }

  // Refers to a member that the next HotSync overwrites; copy the value to keep it longer.
  const StudyChange& change() const { return change_; }
  const HandheldSnapshot& handheld() const { return handheld_; }

 private:
  const DemoLayout& layout_;
  std::string password_;
  HandheldSnapshot handheld_;
  StudyChange change_{};
};

void PrintWhereToLook(const DemoLayout& layout) {
  const std::string ardeno = Quoted(layout.program / "ardeno");
  const std::string program = Quoted(layout.program);
  // DemoCommand replaces the address with a connection string when a server is used, so an address
  // that differs from the file's path means the data is not in that file.
  const bool onServer = layout.databaseAddress != layout.database.string();
  std::cout << "\nHave a look:\n";
  if (onServer) {
    std::cout << "  (the demo's PostgreSQL server is gone with the demo; run it without --server "
                 "to keep a study database to look into)\n";
  } else {
    std::cout << "  " << ardeno << " check " << program << " " << Quoted(layout.handheld) << "\n"
              << "  " << ardeno << " results " << program << " --wide > answers.csv\n"
              << "  " << ardeno << " report " << program << " --out report.html\n";
  }
  std::cout << "  " << ardeno << " handheld ls " << Quoted(layout.handheld) << "\n"
            << "  " << ardeno << " handheld show " << Quoted(layout.handheld) << " Session-Tqvs\n";
  if (!onServer) {
    // The commands are printed with quoted paths so that they can be pasted into a shell. The key
    // is shown as '...', with a pointer to the setting that holds it, so the password itself is
    // not printed.
    std::cout << "  " << ardeno << " studydb sql " << Quoted(layout.database)
              << " \"SELECT SourceQuestionnaire, COUNT(*) FROM tbl_DeviceSession GROUP BY 1\"\n"
              << "  sqlcipher " << Quoted(layout.database) << " \"PRAGMA key = '...'; "
              << studydb::KeySettingsSql(studydb::KeySettings::Current, "main")
              << "\" \"SELECT COUNT(*) FROM tbl_Result;\"\n"
              << "    (with the database_password of "
              << Quoted(layout.program / "ArdenoSync.conf")
              << " for ...; the key settings after it are how this version keys a file)\n"
              << "  the study database is " << layout.database.filename().string()
              << ": the conduit opens that name when the folder has it, else ARDENO.cldf,"
                 " the name ardeno init and the guide use\n";
  }
  std::cout << "  the sync log: " << Quoted(layout.handheld / "sync.log")
            << "; the last HotSync's transcript: " << Quoted(layout.handheld / "last-hotsync.txt")
            << "\n";
  std::error_code error;
  // This form of exists reports an error through its argument and returns false, so a path that
  // cannot be examined counts as no log instead of ending the demo with an exception.
  if (fs::exists(layout.dialogLog, error)) {
    std::cout << "  the message boxes: " << Quoted(layout.dialogLog) << "\n";
  } else {
    std::cout << "  no message box was shown, so " << Quoted(layout.dialogLog)
              << " was not made\n";
  }
}

// Every session and answer of the week arrived, once, and the handheld knows it.
bool WeekArrived(const DiarySummary& diary, const StudyChange& upload, const StudyChange& last,
                 const HandheldSnapshot& handheld) {
  // The audit entries are expected under one shared session, however many there are: 12 entries
  // give 1 audit session, none give 0. The values follow the member order of StudyChange.
  const StudyChange expected = {diary.sessions, diary.auditEntries > 0 ? 1 : 0, diary.answers,
                                diary.auditEntries};
  // Tests for equality rather than for a minimum, so a record stored twice fails just as a missing
  // one does.
  const bool all_stored = upload.diarySessions == expected.diarySessions &&
                          upload.auditSessions == expected.auditSessions &&
                          upload.answers == expected.answers &&
                          upload.auditEntries == expected.auditEntries;
  // Counts only the session and answer databases; dirty records elsewhere on the handheld do not
  // fail the demo.
  const std::size_t dirty =
      DirtyRecords(handheld, kSessionDatabase) + DirtyRecords(handheld, kAnswerDatabase);
  std::cout << "\n";
  if (!all_stored) {
    std::cout << "MISMATCH: the diary wrote " << diary.sessions << " sessions, " << diary.answers
              << " answers and " << diary.auditEntries << " alarm audit entries, but HotSync 2 "
              << "stored " << upload.diarySessions << ", " << upload.answers << " and "
              << upload.auditEntries << " (under " << upload.auditSessions
              << " \"Alarm Audit\" sessions)\n";
  }
  // The checks are reported independently of each other, so one run can show several mismatches.
  if (dirty > 0) std::cout << "MISMATCH: " << dirty << " handheld records are still dirty\n";
  if (!last.Nothing()) std::cout << "MISMATCH: HotSync 3 stored data a second time\n";
  const bool arrived = all_stored && dirty == 0 && last.Nothing();
  if (arrived) {
    std::cout << "All " << diary.sessions << " sessions, " << diary.answers << " answers and "
              << diary.auditEntries
              << " alarm audit entries of the week are in the study database, once; no "
                 "session or answer record on the handheld is left dirty.\n";
  }
  return arrived;
}

}  // namespace

// Returns 0 only when all three HotSyncs succeed and the week's counts match, and 1 otherwise. The
// order is fixed: folder, optional server, program folder, handheld, then the first HotSync, the
// diary and the other two.
int DemoCommand(const Arguments& arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {"--dir"}, {"--server"});
  if (!parsed.positional.empty() || parsed.hasSeparator)
    throw UsageError("demo takes no arguments");
  const auto dir = parsed.options.find("--dir");
  const fs::path folder =
      dir == parsed.options.end() ? fs::path(kDefaultFolder) : fs::path(dir->second);
  // Tested before a folder is made, so a build without samples leaves nothing behind.
  if (SampleFiles().empty()) {
    throw Error(kErrRunTime,
                "this ardeno was built without the sample study (see cmake/embed_samples.cmake)");
  }

  // A demo's made-up diary must never reach the caller's real study database.
  ForgetCallersSettings();
  // Made absolute so that the printed paths and commands work from any current folder.
  DemoLayout layout(fs::absolute(folder).lexically_normal());
  PrepareDemoFolder(layout);
  // Declared at function level so that the server outlives the block that starts it. It is stopped
  // on every way out, after the closing hints are printed, which is why those say it is gone with
  // the demo.
  std::optional<ThrowawayServer> server;
  if (parsed.flags.count("--server")) {
    // The server runs as the postgres user, which must pass through the private
    // demo folder to reach its own; passing through lists nothing.
    fs::permissions(layout.root, fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
    std::cout << "Starting a throwaway PostgreSQL server in " << (layout.root / "server").string()
              << "\n";
    server.emplace(layout.root / "server");
    // Must come before the program folder is set up, because the setup takes the layout with its
    // address.
    layout.databaseAddress = server->NewDatabase("demo_study");
  }
  const std::string password =
      SetUpProgramFolder(layout, platform::PosixFileSystem().ExecutableFolder());
  SetUpHandheld(layout);

  std::cout << "ArdenoSync demo in " << layout.root.string() << "\n"
            << "  program folder: " << layout.program.string()
            << " (ardenosync, ardeno, ArdenoSync.conf, "
            << (layout.databaseAddress == layout.database.string()
                    ? layout.database.filename().string()
                    : std::string("database_url of the demo's server"))
            << ", Backup/)\n"
            << "  built from the sample workbook " << (layout.root / "study").string()
            << " with ardeno study build\n"
            << "  handheld of participant " << kDemoParticipant << ": " << layout.handheld.string()
            << "\n";
  // A plain search in the whole path, so a parent folder named "MyProjects" brings up the note as
  // well.
  if (layout.program.string().find("Projects") != std::string::npos) {
    std::cout << "  note: the path contains \"Projects\", so the conduit runs in debug mode and "
                 "loads the protocol at every HotSync\n";
  }

  Demo demo(layout, password);
  // Later steps build on this one, so a failure ends the demo here, before the diary is made and
  // without the closing hints.
  if (!demo.HotSync(1, "loads the protocol onto the handheld")) return 1;

  DiaryOptions options;
  options.days = kDiaryDays;
  options.seed = kDiarySeed;
  // Counts back in day numbers, so month ends need no special care. On 3 March 2025 the diary
  // starts on 24 February and its seven days end on 2 March, the day before the demo runs.
  options.start = DateOfDay(DayNumber(Today()) - kDiaryDays);
  const DiarySummary diary = SimulateDiary(layout.handheld, options);
  std::cout << "\nDiary: " << kDemoParticipant << " carries the handheld for " << kDiaryDays
            << " days from " << FormatDate(options.start) << ": " << diary.sessions << " sessions, "
            << diary.answers << " answers, " << diary.auditEntries
            << " alarm audit entries (all dirty)\n";

  if (!demo.HotSync(2, "uploads the week")) return 1;
  // A copy, not a reference, because HotSync 3 overwrites the change that demo holds. With a
  // reference, the check would compare the week with the third run instead of the second.
  const StudyChange upload = demo.change();
  if (!demo.HotSync(3, "finds nothing new")) return 1;

  // The change passed third and the handheld are those after HotSync 3, so the dirty records are
  // counted at the very end.
  const bool arrived = WeekArrived(diary, upload, demo.change(), demo.handheld());
  // Printed after a mismatch too, since that is when the folder and its logs are most worth
  // looking into.
  PrintWhereToLook(layout);
  return arrived ? 0 : 1;
}

}  // namespace ardeno::tools
