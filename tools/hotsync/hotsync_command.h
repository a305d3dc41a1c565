// ardeno hotsync: run a conduit inside a HotSync session on a handheld folder.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// hotsync [--user NAME] HANDHELD [-- PROGRAM ARGS...]
int HotSyncCommand(const Arguments& arguments);

}  // namespace ardeno::tools
