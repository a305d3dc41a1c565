// The team's commands that read the whole study, as a study team runs them at
// the end of a study: the exports, the codebook, the report page and the check.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bench/timed_process.h"

namespace ardeno::bench {

// The name of the long CSV export among TeamCommands, whose rows are counted.
inline constexpr const char* kLongExport = "results csv";

// Each command on the program folder, writing into folder; the report covers
// the days up to lastDay.
std::vector<TimedCommand> TeamCommands(const std::filesystem::path& program,
                                       const std::filesystem::path& folder,
                                       const std::string& lastDay);

// Where a command's file goes: the long CSV export's is the one to count.
std::filesystem::path CommandFile(const std::filesystem::path& folder, const std::string& name);

}  // namespace ardeno::bench
