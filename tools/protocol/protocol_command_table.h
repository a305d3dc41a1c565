// The protocol wing's commands: ardeno protocol preview.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& ProtocolCommands();

}  // namespace ardeno::tools
