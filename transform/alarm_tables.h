// The rows of the five alarm tables: fixed alarms from the study database, and
// fixed interval, random interval, unprompted and contingent alarms from the
// questionnaire's <alert> element.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "vocabulary/alert_kinds.h"

namespace ardeno {
struct SessionState;
}

namespace ardeno::transform {

// The seven day-of-week flags, Sunday first: "1" when the alarm is active that day,
// "0" when not.
using DayFlags = std::array<std::string, 7>;

// The flags of the <activeon> child of recnode; days is left as it came when there
// is none. Throws when a day attribute is missing.
void setFixedAlarmDaysOfWeek(pugi::xml_node recnode, DayFlags& days);

// The flags of the tbl_Alert row liAlertId; days is left as it came when there is none.
void setAlarmDaysOfWeek(SessionState& state, std::int64_t liAlertId, DayFlags& days);

// "FAlarm-Tqvs": one row per alarm time of the alert of that questionnaire and type,
// the participant's own alert first.
std::string FixedAlarmXmlFromDB(SessionState& state, const std::string& lsQuestionnaireId,
                                std::int64_t liUserid, const std::string& AlertType);

// "FInterval-Tqvs": one row from <fixedintervalparams>, or none.
std::string FixedIntervalXml(pugi::xml_node recnode, const std::string& lsQuestionaireId);

// "RInterval-Tqvs": one row from <randomintervalparams>, or none.
std::string RandomIntervalXml(pugi::xml_node recnode, const std::string& lsQuestionaireId);

// "AUnprompted-Tqvs": always one row; recnode is not read.
std::string UnpromptedXml(pugi::xml_node recnode, const std::string& lsQuestionaireId,
                          const std::string& lsQuestionaireName);

// "AContingent-Tqvs": one row from <contiengentprops>, or none.
std::string ContingentXml(pugi::xml_node recnode, const std::string& lsQuestionaireId);

// The row of a kind whose alarm times are the document's parameters (one of
// the three above); none for any other kind.
std::string ParameterAlarmXml(AlertKind kind, pugi::xml_node recnode,
                              const std::string& lsQuestionaireId);

}  // namespace ardeno::transform
