// The alarms sheet of a study workbook: for a questionnaire whose alert takes
// its times from the study database (scheduled, perdevice), a row per tbl_Alert
// row with its tbl_AlertTime times; for the other kinds, one row of the
// document's parameters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "studydb/connection.h"
#include "tools/study/export_problems.h"
#include "tools/study/workbook.h"

namespace ardeno::tools {

// A tbl_Alert row of the protocol's questionnaires with its times.
struct StudyAlert {
  std::int64_t alertId = 0;
  std::int64_t questionnaireId = 0;
  std::string type;         // tbl_Alert.Type
  std::string participant;  // the code of its participant; empty for none
  std::array<bool, 7> days{};       // Sunday first
  std::vector<std::string> times;   // tbl_AlertTime.AlertTime as stored
};

// The protocol's alerts in AlertId order.
std::vector<StudyAlert> ReadStudyAlerts(studydb::Connection& connection,
                                        std::int64_t protocolId);

// Adds the alarm rows of one questionnaire: its document <alert> and the
// study alerts of its QuestionnaireId. A study alert the document's kind never
// reads is a problem, and so is a scheduled or perdevice questionnaire without one.
void AddQuestionnaireAlarms(pugi::xml_node alert, const std::string& questionnaire,
                            std::int64_t questionnaireId, const std::vector<StudyAlert>& alerts,
                            WorkbookSheet& alarms, ExportProblems& problems);

}  // namespace ardeno::tools
