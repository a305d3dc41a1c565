// How the team's reading commands scale with the study: builds a study of N
// participants and then of 4N on each kind of study database, every diary
// uploaded by a real HotSync, and times each command as a whole process
// against the engine's own client exporting the same answer rows. Prints, per
// kind and command, the median time, the peak memory, the ratio to the
// engine's export and the growth from N to 4N participants.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/engine_export.h"
#include "bench/median.h"
#include "bench/scale_study.h"
#include "bench/scratch_folder.h"
#include "bench/study_census.h"
#include "bench/study_scale_options.h"
#include "bench/study_server.h"
#include "bench/team_commands.h"
#include "bench/timed_process.h"
#include "platform/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace ardeno;
using bench::StudyKind;

// One command's figures over all its runs: the time is their median, but the peak is the largest
// of them.
struct CommandFigures {
  std::string name;
  double seconds = -1;  // the median; negative when a run failed
  double peakMegabytes = 0;
};

// Everything measured at one study size. PrintKind pairs the commands of the small and the large
// study by index, so both lists must be filled in the same order.
struct SizeFigures {
  bench::StudyCensus census;
  double uploadSeconds = 0;  // the median upload HotSync while the study grew to this size
  std::vector<CommandFigures> commands;  // the engine's export first
  bool rowsAgree = false;  // the long export holds as many rows as the engine's and the answers
};

// The first failed run ends the series and leaves the seconds at -1, so a median is never taken
// from part of the runs.
CommandFigures TimeCommand(const bench::TimedCommand& command, int runs) {
  CommandFigures figures{command.name};
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const bench::ProcessRun result = bench::RunTimed(command);
    if (result.failed()) return figures;
    times.push_back(result.seconds);
    figures.peakMegabytes = std::max(figures.peakMegabytes, result.peakMegabytes);
  }
  figures.seconds = bench::Median(times);
  return figures;
}

// The lines after the header; no field of these rows holds a line break.
long DataLines(const fs::path& csv) {
  // A file that can't be opened yields no characters, so the result is -1 rather than an error.
  std::ifstream file(csv);
  const auto lines = std::count(std::istreambuf_iterator<char>(file), {}, '\n');
  // A header and 300 rows, each ended by a line break, count 301 and give 300.
  return static_cast<long>(lines) - 1;
}

// Takes the figures of the study as it stands, so it must run before the study grows further. The
// folder receives the commands' output and differs for each size, which keeps the small study's
// files from being overwritten.
SizeFigures MeasureSize(const bench::ScaleStudy& study, std::size_t uploadsBefore,
                        const fs::path& folder, int runs) {
  fs::create_directories(folder);
  SizeFigures figures;
  figures.census = bench::TakeCensus(study.address(), bench::kStudyPassword, study.onServer());
  const std::vector<double>& uploads = study.uploadSeconds();
  // The study's list of upload times keeps growing, so this skips those of the earlier size.
  // Growing from 5 to 20 participants, uploadsBefore is 5 and the median covers the 15 later
  // uploads.
  figures.uploadSeconds = bench::Median({uploads.begin() + static_cast<long>(uploadsBefore),
                                         uploads.end()});
  const fs::path engineCsv = folder / "engine-export.csv";
  // The engine's export must go in first: PrintKind takes entry 0 as the divisor of every ratio.
  figures.commands.push_back(TimeCommand(
      bench::EngineExport(study.address(), study.onServer(), folder, engineCsv), runs));
  for (const bench::TimedCommand& command :
       bench::TeamCommands(study.program(), folder, study.LastDay())) {
    figures.commands.push_back(TimeCommand(command, runs));
  }
  // The long export is written by one of the commands above, so its lines can be counted only
  // after the loop.
  const long exported = DataLines(bench::CommandFile(folder, bench::kLongExport));
  // Comparing with the census as well catches the case where both files are missing: they would
  // agree at -1, but a row count is never negative.
  figures.rowsAgree = exported == DataLines(engineCsv) && exported == figures.census.answers;
  return figures;
}

void PrintSize(int participants, int days, const SizeFigures& size) {
  const bench::StudyCensus& c = size.census;
  std::printf("  %5d participants x %d days: %ld sessions, %ld result rows (%ld answers), "
              "%ld ledger rows, %.1f MB; upload HotSync median %.3f s\n",
              participants, days, c.sessions, c.results, c.answers, c.ledger, c.megabytes,
              size.uploadSeconds);
}

// What each participant-day added, from the rows the participants who joined
// for the large study brought.
void PrintPerParticipantDay(double participantDays, const bench::StudyCensus& small,
                            const bench::StudyCensus& large) {
  // Taking the difference first drops what both sizes share, such as the space of an empty
  // database. From 5 to 20 participants over 60 days there are 900 new participant-days; growing
  // from 300 to 1,200 sessions then gives 1.0 a day.
  const auto per = [&](auto before, auto after) {
    return static_cast<double>(after - before) / participantDays;
  };
  std::printf("  each participant-day: %.1f sessions, %.1f result rows, %.1f ledger rows, "
              "%.1f kB\n",
              per(small.sessions, large.sessions), per(small.results, large.results),
              per(small.ledger, large.ledger), per(small.megabytes, large.megabytes) * 1024);
}

void PrintCommand(const CommandFigures& small, const CommandFigures& large,
                  const CommandFigures& engineSmall, const CommandFigures& engineLarge) {
  // A failed command carries -1 seconds, which must not enter the ratios and the growth below.
  if (small.seconds < 0 || large.seconds < 0) {
    std::printf("  %-27s FAILED (its output is in the kind's folder)\n", small.name.c_str());
    return;
  }
  // Each ratio divides by the engine's export at the same size, while growth compares the command
  // with itself. At 0.6 s against the engine's 0.2 s the ratio is 3.00; rising to 2.4 s at four
  // times the participants is a growth of 4.00, in step with the study.
  std::printf("  %-27s %7.3f s %7.1f MB %6.2f   %7.3f s %7.1f MB %6.2f   x%5.2f x%5.2f\n",
              small.name.c_str(), small.seconds, small.peakMegabytes,
              small.seconds / engineSmall.seconds, large.seconds, large.peakMegabytes,
              large.seconds / engineLarge.seconds, large.seconds / small.seconds,
              large.peakMegabytes / small.peakMegabytes);
}

// Prints the kind's figures; false when a command failed or the rows disagree.
bool PrintKind(const char* kind, const bench::StudyScaleOptions& options,
               const SizeFigures& small, const SizeFigures& large) {
  const int n = options.participants;
  std::printf("%s, median of %d runs of each command as a whole process\n", kind, options.runs);
  PrintSize(n, options.days, small);
  PrintSize(4 * n, options.days, large);
  // The large study has 4N participants and the small one N, so 3N joined in between, each for all
  // the days.
  PrintPerParticipantDay(3.0 * n * options.days, small.census, large.census);
  std::printf("  %-27s %-30s%-30sgrowth\n", "", ("at " + std::to_string(n)).c_str(),
              ("at " + std::to_string(4 * n)).c_str());
  std::printf("  %-27s %9s %10s %6s   %9s %10s %6s   %6s %6s\n", "command", "time", "peak",
              "ratio", "time", "peak", "ratio", "time", "memory");
  bool measured = true;
  // A failed command doesn't end the loop: the others are still printed, and the result turns
  // false.
  for (std::size_t i = 0; i < small.commands.size(); ++i) {
    PrintCommand(small.commands[i], large.commands[i], small.commands[0], large.commands[0]);
    measured = measured && small.commands[i].seconds >= 0 && large.commands[i].seconds >= 0;
  }
  const bool agree = small.rowsAgree && large.rowsAgree;
  std::printf("  the long export's rows equal the engine's and the answers: %s\n\n",
              agree ? "yes" : "NO");
  return measured && agree;
}

// The same study is measured at N, then extended to 4N and measured again, so the small study's
// participants are part of the large one. An empty serverAddress stands for the file database.
bool MeasureKind(const fs::path& root, const char* kind, const std::string& serverAddress,
                 const bench::StudyScaleOptions& options) {
  bench::ScaleStudy study(root, serverAddress, options.days);
  study.GrowTo(options.participants);
  const SizeFigures small = MeasureSize(study, 0, root / "small", options.runs);
  // Must be read between the two growths: it marks where the large study's uploads begin.
  const std::size_t uploadsBefore = study.uploadSeconds().size();
  study.GrowTo(4 * options.participants);
  const SizeFigures large = MeasureSize(study, uploadsBefore, root / "large", options.runs);
  return PrintKind(kind, options, small, large);
}

bool Measure(const fs::path& root, const bench::StudyScaleOptions& options) {
  bool measured = true;
  for (const StudyKind kind : options.kinds) {
    if (kind == StudyKind::File) {
      // The call stands before `&& measured` so that it runs even when an earlier kind failed; the
      // other way round, the short circuit would skip it.
      measured = MeasureKind(root / "file", "SQLCipher file", "", options) && measured;
    } else {
      // The server lives for this turn of the loop only, long enough for all the commands that
      // MeasureKind runs against it.
      bench::StudyServer server(options.serverAddress, root / "cluster");
      const std::string address = server.NewDatabase("ardeno_study_scale");
      measured = MeasureKind(root / "server", "PostgreSQL server", address, options) && measured;
    }
    // Shows a finished kind's figures before the next long measurement, even when the output goes
    // to a pipe or a file.
    std::fflush(stdout);
  }
  return measured;
}

constexpr const char* kAbout =
    "Builds a study of N participants x D days (default 5 x 60), then of 4N, on a\n"
    "SQLCipher file and on a PostgreSQL server (--kind picks one), each diary\n"
    "simulated and uploaded by a real HotSync. Times the team's reading commands\n"
    "(results csv, --wide, --format sav, codebook, report, check) as whole processes\n"
    "against the engine's own CSV export of the answers (the sqlcipher shell, psql\n"
    "COPY) and prints per command the median time, the peak memory, the ratio to\n"
    "the export and the growth from N to 4N. --server takes a libpq keyword/value\n"
    "address whose user may create databases; without it a throwaway cluster runs.\n"
    "Files go to $TMPDIR (else /tmp), or the current folder when that is in memory.\n";

}  // namespace

int main(int argc, char** argv) {
  bench::StudyScaleOptions options;
  if (const auto status = bench::ReadStudyScaleOptions(argc, argv, kAbout, options)) {
    return *status;
  }
  try {
    platform::TemporaryFolder scratch("ardeno-study-scale", bench::DiskScratchBase());
    // The cluster runs as the postgres user when the benchmark runs as root.
    fs::permissions(scratch.path(), fs::perms::others_read | fs::perms::others_exec |
                                        fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::add);
    std::printf("studies in %s\n\n", scratch.path().c_str());
    std::fflush(stdout);
    bool measured = false;
    // Failures of the measurement are caught while scratch still exists, so Keep can be called on
    // it. Left to the outer handler, they would unwind past the folder first.
    try {
      measured = Measure(scratch.path(), options);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "study_scale: %s\n", failure.what());
    }
    // This also covers a run without exceptions in which a command failed or the row counts
    // disagreed, so the output can be looked into.
    if (!measured) {
      scratch.Keep();
      std::printf("the folders are kept in %s\n", scratch.path().c_str());
    }
    return measured ? 0 : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "study_scale: %s\n", failure.what());
    return 1;
  }
}
