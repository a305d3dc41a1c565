// ardeno handheld diary's entry: usage, summary and help.
#include "tools/diary/diary_command_table.h"

#include "tools/diary/diary_command.h"

namespace ardeno::tools {

const CommandTable& DiaryCommands() {
  static const CommandTable commands = {
      // A member of the handheld wing's group, which gives its usage and summary.
      {"handheld", "", "", "", nullptr,
       {
           {"diary", "DIR [--days N] [--seed S] [--start YYYY-MM-DD] [--no-wait]",
            "add a simulated participant's sessions, answers and alarm audit entries for N days "
            "(default 7, ending yesterday; seed 1)",
            R"(
Plays the participant: for N days (default 7, ending yesterday, or from --start) writes
the sessions, answers and alarm audit entries the protocol on the handheld asks for,
all dirty, as the handheld application would. The same --seed gives the same diary.
Needs a protocol on the handheld (a first HotSync loads it).

Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno handheld diary ~/handhelds/P101 --days 14 --seed 7
)",
            HandheldDiaryCommand},
       }},
  };
  return commands;
}

}  // namespace ardeno::tools
