// ardeno handheld diary: fill a handheld with a simulated participant's diary.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// diary DIR [--days N] [--seed S] [--start YYYY-MM-DD]
int HandheldDiaryCommand(const Arguments& arguments);

}  // namespace ardeno::tools
