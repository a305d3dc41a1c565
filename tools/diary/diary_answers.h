// A participant filling in one questionnaire: from its first item along the
// next-item links of the chosen answers until "END" or an item of type "end",
// with an answer that fits each question's type and range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/diary/diary_protocol.h"
#include "tools/diary/diary_random.h"

namespace ardeno::tools {

struct DiaryAnswer {
  std::uint32_t time = 0;  // Palm time
  std::string itemId;
  std::string type;
  std::string value;
};

struct FilledQuestionnaire {
  std::vector<DiaryAnswer> answers;  // instructions and the end item give none
  std::uint32_t end = 0;             // Palm time of the last step
};

// Throws ardeno::Error when the walk meets something the handheld could not
// show: a next item the questionnaire lacks, a type without the answer rows it
// needs, a number that is not one, or a walk that never ends.
FilledQuestionnaire FillIn(const DiaryQuestionnaire& questionnaire, std::uint32_t start,
                           DiaryRandom& random);

}  // namespace ardeno::tools
