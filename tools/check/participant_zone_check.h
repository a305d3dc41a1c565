// The time zones of `ardeno check`: every zone the study team set must be one
// the time-zone database knows, and a participant whose HotSyncs came from
// desktops in different zones is pointed out, since their handheld's times are
// read in one zone only.
#pragma once

#include <string>
#include <vector>

#include "studydb/connection.h"
#include "tools/check/check_list.h"

namespace ardeno::tools {

// `database` is the address the fixes name; `participants` the codes whose
// HotSyncs are looked at.
void CheckParticipantZones(CheckList& list, studydb::Connection& connection,
                           const std::string& database,
                           const std::vector<std::string>& participants);

}  // namespace ardeno::tools
