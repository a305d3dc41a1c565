// ardeno studydb init / sql: make an empty study database, run SQL on one.
#pragma once

#include "tools/commands.h"

namespace ardeno::tools {

// init FILE [--password-file F]
int StudyDbInitCommand(const Arguments& arguments);
// sql FILE SQL [VALUE...] [--password-file F] [-- VALUE...]
int StudyDbSqlCommand(const Arguments& arguments);

}  // namespace ardeno::tools
