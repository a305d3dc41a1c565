// ardeno study export: the workbook of an existing study.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// study export PROGRAMFOLDER --out FILE
int StudyExportCommand(const Arguments& arguments);

}  // namespace ardeno::tools
