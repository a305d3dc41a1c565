// The diary simulator: what a participant's handheld collects over some days
// under the protocol that the last HotSync loaded. It reads the protocol
// tables of a handheld folder and appends to it the sessions, their answers
// and the alarm audit entries, all marked dirty, as the handheld application
// would have written them. The same seed and start give the same diary.
#pragma once

#include <cstdint>
#include <filesystem>

#include "tools/diary/diary_time.h"

namespace ardeno::tools {

struct DiaryOptions {
  CalendarDate start;  // the first day
  int days = 7;
  std::uint32_t seed = 1;
};

struct DiarySummary {
  int sessions = 0;
  int answers = 0;       // answers to questions, without the audit entries
  int auditEntries = 0;  // answer records with session key 0
};

// Throws ardeno::Error when the handheld holds no protocol, the protocol
// leads the participant astray (see FillIn), or the session keys run out.
DiarySummary SimulateDiary(const std::filesystem::path& handheld, const DiaryOptions& options);

}  // namespace ardeno::tools
