// ardeno demo: the user's path through the system on one machine.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// demo [--dir D] [--server]
int DemoCommand(const Arguments& arguments);

}  // namespace ardeno::tools
