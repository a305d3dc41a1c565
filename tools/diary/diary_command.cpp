// ardeno handheld diary DIR [--days N] [--seed S] [--start YYYY-MM-DD]: what a
// participant collects over N days (default 7) under the protocol on the
// handheld, starting N days before today unless --start says otherwise.
#include "tools/diary/diary_command.h"

#include <iostream>
#include <filesystem>
#include <limits>
#include <optional>

#include "handheld/diary_databases.h"
#include "tools/common/handheld_folder_lock.h"
#include "tools/diary/diary_simulator.h"

namespace ardeno::tools {

namespace {

constexpr int kDefaultDays = 7;
constexpr int kMostDays = 366;

}  // namespace

int HandheldDiaryCommand(const Arguments& arguments) {
  Arguments rest = arguments;
  // The no-wait switch takes no value, so it is taken out of the copied arguments before
  // ParseArguments, which is told only of the three options that take one.
  const bool noWait = TakeSwitch(rest, kNoWaitSwitch);
  const ParsedArguments parsed = ParseArguments(rest, {"--days", "--seed", "--start"});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("expected one handheld folder");
  }
  DiaryOptions options;
  options.days = NumberOption(parsed, "--days", kDefaultDays, 1, kMostDays);
  // The typed bounds let the whole unsigned 32-bit range through, the same range that DiaryOptions
  // holds.
  options.seed = NumberOption(parsed, "--seed", std::uint32_t{1}, std::uint32_t{0},
                              std::numeric_limits<std::uint32_t>::max());
  if (const auto start = parsed.options.find("--start"); start != parsed.options.end()) {
    const auto date = ParseDate(start->second);
    if (!date) throw UsageError("--start takes a date as YYYY-MM-DD");
    options.start = *date;
  } else {
    // The period ends with yesterday: with 7 days on 10 March it runs from 3 March to 9 March.
    options.start = DateOfDay(DayNumber(Today()) - options.days);
  }

  // Declared outside the if block so that a lock taken below is held until the command returns,
  // over both the reading and the appending in SimulateDiary. A path that is not a directory takes
  // no lock and falls through to SimulateDiary, which reports the missing folder.
  std::optional<platform::HandheldFolderLock> lock;
  std::error_code error;
  if (std::filesystem::is_directory(parsed.positional[0], error)) {
    lock.emplace(LockHandheldFolder(parsed.positional[0], "ardeno handheld diary", noWait));
  }
  const DiarySummary summary = SimulateDiary(parsed.positional[0], options);
  std::cout << "Diary of " << options.days << (options.days == 1 ? " day" : " days") << " from "
            << FormatDate(options.start) << " (seed " << options.seed << ") written to "
            << parsed.positional[0] << ":\n"
            << "  " << summary.sessions << " sessions in \"" << kSessionDatabase << "\"\n"
            << "  " << summary.answers << " answers and " << summary.auditEntries
            << " alarm audit entries in \"" << kAnswerDatabase << "\"\n";
  return 0;
}

}  // namespace ardeno::tools
