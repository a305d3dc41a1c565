// The diary wing's command, a member of ardeno handheld: ardeno handheld diary.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& DiaryCommands();

}  // namespace ardeno::tools
