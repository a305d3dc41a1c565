// The demo wing's command: ardeno demo.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& DemoCommands();

}  // namespace ardeno::tools
