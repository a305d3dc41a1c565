// Checks one protocol document (*.tqv) against the study database: well-formed,
// every questionnaire named as in tbl_Questionnaire of its protocol, its alert
// of a known type, and its first item the item flagged FirstQuestion.
#pragma once

#include <cstdint>
#include <string>

#include "studydb/connection.h"
#include "tools/check/check_list.h"

namespace ardeno::tools {

// The alert types the transformation turns into handheld alarms.
inline constexpr const char* kKnownAlertTypes[] = {"scheduled",      "fixedinterval",
                                                   "randominterval", "unprompted",
                                                   "contingent",     "perdevice"};

void CheckProtocolDocument(CheckList& list, studydb::Connection& connection,
                           const std::string& path, std::int64_t protocolId);

}  // namespace ardeno::tools
