// The check wing's command: ardeno check.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& CheckCommands();

}  // namespace ardeno::tools
