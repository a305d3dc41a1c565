// The studydb wing's commands: ardeno studydb init, sql, load, rekey and zone.
#pragma once

#include "tools/command_table.h"

namespace ardeno::tools {

const CommandTable& StudyDbCommands();

}  // namespace ardeno::tools
