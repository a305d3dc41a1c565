// The alarms of a protocol's questionnaires drawn on a week: one row a day,
// the hours across, a mark per prompt and a band where a prompt falls at random.
#pragma once

#include <string>
#include <vector>

#include "tools/common/protocol_catalogue.h"

namespace ardeno::tools {

// An SVG picture, followed by a list saying in words when each questionnaire sounds.
std::string WeekTimelineHtml(const std::vector<CatalogueQuestionnaire>& questionnaires);

}  // namespace ardeno::tools
