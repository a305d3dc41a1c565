// Where the programs find the files they read at run time (the throwaway
// PostgreSQL server's start-up script, for one): in the installation's data
// folder, reached from the folder of the running program. A build folder holds
// the same layout, so a built program and an installed one look alike and
// neither depends on the source tree.
#pragma once

#include <filesystem>
#include <string_view>

namespace ardeno::platform {

// The data folder that belongs to the running program.
std::filesystem::path DataFolder();

// A file of the data folder. Throws ardeno::Error naming the place it looked
// when the file is not there.
std::filesystem::path DataFile(std::string_view name);

}  // namespace ardeno::platform
