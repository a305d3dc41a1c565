// The report wing's page for the study team: ardeno report.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& ReportPageCommands();

}  // namespace ardeno::tools
