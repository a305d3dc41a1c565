// The hotsync wing's command: ardeno hotsync.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& HotSyncCommands();

}  // namespace ardeno::tools
