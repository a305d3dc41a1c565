// ardeno handheld show: the records of a known database, field by field.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// show DIR DBNAME
int HandheldShowCommand(const Arguments& arguments);

}  // namespace ardeno::tools
