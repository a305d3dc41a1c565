// ardeno handheld export and apply: run the handheld layer's export and import
// on a handheld folder, inside a HotSync session of their own.
#pragma once

#include "tools/commands.h"

namespace ardeno::tools {

// export DIR DBNAME [--modified] [--escaped]
int HandheldExportCommand(const Arguments& arguments);

// apply DIR DOCUMENT.xml
int HandheldApplyCommand(const Arguments& arguments);

}  // namespace ardeno::tools
