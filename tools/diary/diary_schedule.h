// When the handheld prompts for a questionnaire on one day, and when the
// participant opens an unprompted one on their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/diary/diary_protocol.h"
#include "tools/diary/diary_random.h"

namespace ardeno::tools {

struct Prompt {
  std::uint32_t time = 0;  // Palm time
  const DiaryQuestionnaire* questionnaire = nullptr;
  // The alarm table's kind as the audit entries name it ("fixed",
  // "fixedinterval", "randominterval", "contingent"); empty when the
  // participant opened the questionnaire unprompted.
  std::string alarm;
};

// The fixed, fixed-interval and random-interval alarms of the day and the
// unprompted starts, table by table (not in time order). Alarms for a
// questionnaire the handheld does not hold are left out.
std::vector<Prompt> PromptsOfDay(const DiaryProtocol& protocol, std::int64_t dayNumber,
                                 DiaryRandom& random);

// The contingent alarms that a session of `finished` (from start to end) sets off.
std::vector<Prompt> ContingentPrompts(const DiaryProtocol& protocol,
                                      const DiaryQuestionnaire& finished, std::uint32_t start,
                                      std::uint32_t end);

}  // namespace ardeno::tools
