// ardeno study build: a study folder's protocol document and study tables
// made from a workbook.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

int StudyBuildCommand(const Arguments& arguments);

}  // namespace ardeno::tools
