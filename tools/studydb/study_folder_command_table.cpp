// ardeno init's entry: usage, summary and help.
#include "tools/studydb/study_folder_command_table.h"

#include "tools/studydb/study_folder_init_command.h"

namespace ardeno::tools {

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. An entry's values go by position: name, arguments, summary, help, then the function that
// runs it. The help only describes the refusal of a non-empty folder; StudyFolderInitCommand
// enforces it, so change both together.
const CommandTable& StudyFolderCommands() {
  static const CommandTable commands = {
      {"init", "DIR", "make a new study folder: private settings with a random password, "
                      "the study database, Backup/",
       R"(
Makes DIR (which must be empty or missing) a study folder, as git init makes a
repository: the folder private to you (chmod 700), ArdenoSync.conf (chmod 600) with a
new random database_password, the empty study database ARDENO.cldf keyed with it, and
Backup/ for the protocol documents. A folder that is not empty is refused, so no study
is overwritten. The installed programs run the study from there:
ardeno hotsync --study DIR HANDHELD.

Exit status: 0 made, 1 refused or failed (the reason is on standard error), 2 wrong
command line.

Example:
  ardeno init ~/mood-study
)",
       StudyFolderInitCommand},
  };
  return commands;
}

}  // namespace ardeno::tools
