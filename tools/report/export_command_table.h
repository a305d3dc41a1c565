// The report wing's exports of a study: ardeno results and ardeno codebook.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& ExportCommands();

}  // namespace ardeno::tools
