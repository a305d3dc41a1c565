// ardeno studydb init / sql / load / rekey / zone / site / verify: make a study
// database, run SQL and scripts on one, change its password, set a participant's
// time zone, keep a server's sites apart, check the audit trail.
#pragma once

#include "tools/command_line.h"

namespace ardeno::tools {

// init FILE [--password-file F]
int StudyDbInitCommand(const Arguments& arguments);
// sql FILE SQL [VALUE...] [--password-file F] [-- VALUE...]
int StudyDbSqlCommand(const Arguments& arguments);
// load FILE SCRIPT.sql [--password-file F]
int StudyDbLoadCommand(const Arguments& arguments);
// rekey FILE [--password-file F] [--new-password-file N]
int StudyDbRekeyCommand(const Arguments& arguments);
// zone DATABASE CODE [ZONE] [--clear] [--password-file F]
int StudyDbZoneCommand(const Arguments& arguments);
// site add|list|remove|assign DATABASE ...
int StudyDbSiteCommand(const Arguments& arguments);
// verify DATABASE [--password-file F]
int StudyDbVerifyCommand(const Arguments& arguments);

}  // namespace ardeno::tools
