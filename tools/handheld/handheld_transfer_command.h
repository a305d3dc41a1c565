// ardeno handheld export and apply: run the handheld layer's export and import
// on a handheld folder, inside a HotSync session of their own.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// export DIR DBNAME [--modified] [--escaped] [--no-wait]
int HandheldExportCommand(const Arguments& arguments);

// apply DIR DOCUMENT.xml [--no-wait]; exits 1 when a table could not be carried out
int HandheldApplyCommand(const Arguments& arguments);

}  // namespace ardeno::tools
