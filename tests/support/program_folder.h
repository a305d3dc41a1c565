// A test's own runs of the programs: copies of them in a program folder, and
// an environment that keeps every ARDENO_ setting of the caller's out.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace ardeno::testing {

// Copies ardenosync and ardeno from `from` (the build's programs unless given)
// into `folder`, replacing any copy there.
void CopyPrograms(const std::filesystem::path& folder,
                  const std::filesystem::path& from = ARDENO_BIN_DIR);

// Every ARDENO_ variable the programs read removed, UTC, the C locale; a test
// sets on top what its run needs.
std::map<std::string, std::optional<std::string>> ProgramEnvironment();

}  // namespace ardeno::testing
