// ardeno handheld init / ls / dump / setting: make, list and fill a handheld folder.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// init DIR [--user NAME]
int HandheldInitCommand(const Arguments& arguments);
// ls DIR; exits 1 when a database is damaged
int HandheldListCommand(const Arguments& arguments);
// dump DIR DBNAME
int HandheldDumpCommand(const Arguments& arguments);
// setting DIR DBNAME NAME VALUE [--no-wait]
int HandheldSettingCommand(const Arguments& arguments);

}  // namespace ardeno::tools
