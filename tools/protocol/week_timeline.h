// The alarms of a protocol's questionnaires drawn on a week: one row a day,
// the hours across, a mark per prompt and a band where a prompt falls at random.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/common/protocol_catalogue.h"
#include "tools/protocol/study_alarm_times.h"

namespace ardeno::tools {

// An SVG picture, followed by a list saying in words when each questionnaire
// sounds. The scheduled and perdevice times come from `studyTimes`; without
// them those questionnaires are named in the list alone.
std::string WeekTimelineHtml(const std::vector<CatalogueQuestionnaire>& questionnaires,
                             const std::optional<std::vector<StudyAlarmTime>>& studyTimes);

}  // namespace ardeno::tools
