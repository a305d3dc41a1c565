// ardeno init DIR: a new study folder, ready for its set-up, as `git init`
// makes a repository.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// The study database's file name in a folder that `ardeno init` makes.
inline constexpr const char* kInitDatabaseFile = "ARDENO.cldf";

// init DIR
int StudyFolderInitCommand(const Arguments& arguments);

}  // namespace ardeno::tools
