// ardeno check: a study's set-up item by item, with the fix for each failed item.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// check PROGRAMFOLDER [HANDHELD]
int CheckCommand(const Arguments& arguments);

}  // namespace ardeno::tools
