// The study wing's export command: ardeno study export.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& StudyExportCommands();

}  // namespace ardeno::tools
