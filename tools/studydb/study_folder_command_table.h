// The entry of ardeno init, which a new user runs first.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& StudyFolderCommands();

}  // namespace ardeno::tools
