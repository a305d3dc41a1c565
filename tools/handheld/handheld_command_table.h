// The handheld wing's commands: ardeno handheld init, ls, dump, show, setting, export and apply.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& HandheldCommands();

}  // namespace ardeno::tools
