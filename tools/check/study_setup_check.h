// The study database side of `ardeno check`: where the conduit looks for the
// database (naming the debug-mode rule when it decides), whether it opens, its
// tables, each active participant with the protocol document they follow, and
// the participants' time zones.
#pragma once

#include <string>

#include "studydb/connection.h"
#include "tools/check/check_list.h"

namespace ardeno::tools {

// Checks the program folder's study database; true when it opened into
// `connection`.
bool CheckStudyDatabase(CheckList& list, const std::string& folder,
                        studydb::Connection& connection);

// Checks the tables and the active participants of an open study database.
void CheckParticipants(CheckList& list, studydb::Connection& connection);

}  // namespace ardeno::tools
