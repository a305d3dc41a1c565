// The order of a study's questions: the items of its protocol documents in
// document order, which the wide form of the results follows.
#pragma once

#include <string>
#include <vector>

#include "studydb/connection.h"

namespace ardeno::tools {

// The itemids of every protocol of tbl_Protocol whose document is in Backup/
// below the current program folder, questionnaire by questionnaire, each once;
// items of type "end" take no answer and are left out. A protocol without a
// readable document adds nothing.
std::vector<std::string> ProtocolItemOrder(studydb::Connection& connection);

}  // namespace ardeno::tools
