// The preview page of a protocol document: every questionnaire as the
// participant meets it (a panel per question with its options, jumps and
// don't-know answer), the alarms as a week timeline, and the problems found.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/common/protocol_catalogue.h"
#include "tools/protocol/study_alarm_times.h"

namespace ardeno::tools {

// A problem and how to mend it.
struct PreviewProblem {
  std::string what, fix;
};

// studyTimes: the scheduled and perdevice alarm times, when a study database was given.
std::string ProtocolPreviewHtml(const ProtocolCatalogue& catalogue,
                                const std::vector<PreviewProblem>& problems,
                                const std::optional<std::vector<StudyAlarmTime>>& studyTimes);

}  // namespace ardeno::tools
