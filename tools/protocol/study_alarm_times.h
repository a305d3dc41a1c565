// The alarm times a protocol's scheduled and perdevice questionnaires take
// from the study database (tbl_Alert with its day columns, tbl_AlertTime), for
// the preview's week.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "studydb/connection.h"

namespace ardeno::tools {

struct StudyAlarmTime {
  std::string questionnaire;  // as tbl_Questionnaire names it
  std::string alertType;      // tbl_Alert.Type: fixedschedule or perdevice
  std::string participant;    // the code of the alert's participant; empty for everyone
  std::array<bool, 7> days{};  // Sunday first
  int minutes = 0;             // after midnight
};

// Every alarm time of the questionnaires of the protocol with this name, in
// the order of tbl_Alert and then of the time; times that are no time of day
// are left out.
std::vector<StudyAlarmTime> ReadStudyAlarmTimes(studydb::Connection& connection,
                                                const std::string& protocolName);

}  // namespace ardeno::tools
