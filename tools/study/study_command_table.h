// The study wing's commands: ardeno study build.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& StudyCommands();

}  // namespace ardeno::tools
