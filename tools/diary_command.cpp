// ardeno handheld diary DIR [--days N] [--seed S] [--start YYYY-MM-DD]: what a
// participant collects over N days (default 7) under the protocol on the
// handheld, starting N days before today unless --start says otherwise.
#include "tools/diary_command.h"

#include <charconv>
#include <iostream>
#include <filesystem>
#include <limits>
#include <optional>

#include "tools/diary_simulator.h"
#include "tools/handheld_folder_lock.h"

namespace ardeno::tools {

namespace {

// Fills a handheld folder with a simulated diary and reports what was written. The arguments
// become a DiaryOptions: the day count is read first, because the default start date is counted
// back from it. An existing folder is then locked, and the lock is held while SimulateDiary works
// and until the command returns. Bad arguments end in a UsageError before the folder is touched.
constexpr int kDefaultDays = 7;
constexpr int kMostDays = 366;

// The fallback is returned as it is when the option is absent, without a range check. All three
// numbers must have the same type, or Number cannot be deduced, which is why the seed call spells
// out std::uint32_t.
template <typename Number>
Number NumberOption(const ParsedArguments& parsed, const std::string& name, Number fallback,
                    Number least, Number most) {
  const auto found = parsed.options.find(name);
  if (found == parsed.options.end()) return fallback;
  const std::string& text = found->second;
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be the number: "7x" parses as 7 but stops before the end and is refused,
  // as are an empty text and a number too large for the type.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least ||
      value > most) {
    throw UsageError(name + " takes a whole number from " + std::to_string(least) + " to " +
                     std::to_string(most));
  }
  return value;
}

}  // namespace

int HandheldDiaryCommand(const Arguments& arguments) {
  Arguments rest = arguments;
  // The switch takes no value, so it is taken out of the copy before ParseArguments, which is told
  // only of the options with values.
  const bool noWait = TakeSwitch(rest, kNoWaitSwitch);
  const ParsedArguments parsed = ParseArguments(rest, {"--days", "--seed", "--start"});
  if (parsed.positional.size() != 1 || parsed.hasSeparator) {
    throw UsageError("expected one handheld folder");
  }
  DiaryOptions options;
  options.days = NumberOption(parsed, "--days", kDefaultDays, 1, kMostDays);
  options.seed = NumberOption(parsed, "--seed", std::uint32_t{1}, std::uint32_t{0},
                              std::numeric_limits<std::uint32_t>::max());
  if (const auto start = parsed.options.find("--start"); start != parsed.options.end()) {
    const auto date = ParseDate(start->second);
    if (!date) throw UsageError("--start takes a date as YYYY-MM-DD");
    options.start = *date;
  } else {
    // Going through day numbers carries the subtraction across months and years: 7 days before 3
    // March 2023 gives 24 February 2023.
    options.start = DateOfDay(DayNumber(Today()) - options.days);
  }

  std::optional<platform::HandheldFolderLock> lock;
  std::error_code error;
  // The error_code overload reports a failed lookup as "not a directory" instead of throwing. In
  // that case no lock is taken and SimulateDiary receives the path as given.
  if (std::filesystem::is_directory(parsed.positional[0], error)) {
    lock.emplace(LockHandheldFolder(parsed.positional[0], "ardeno handheld diary", noWait));
  }
  const DiarySummary summary = SimulateDiary(parsed.positional[0], options);
  std::cout << "Diary of " << options.days << (options.days == 1 ? " day" : " days") << " from "
            << FormatDate(options.start) << " (seed " << options.seed << ") written to "
            << parsed.positional[0] << ":\n"
            << "  " << summary.sessions << " sessions in \"Session-Tqvs\"\n"
            << "  " << summary.answers << " answers and " << summary.auditEntries
            << " alarm audit entries in \"Answer-Tqvs\"\n";
  return 0;
}

}  // namespace ardeno::tools
