// ardeno check's entry: usage, summary and help.
#include "tools/check/check_command_table.h"

#include "tools/check/check_command.h"
#include "vocabulary/answer_codes.h"

namespace ardeno::tools {

// Supplies the table with the one entry that makes the check command known to the toolbox: its
// name, its arguments, a one-line summary, the long help and the function to run. The toolbox's
// main joins this table with those of the other wings and dispatches from the result. The help is
// prose kept by hand, so a check that is added, dropped or changed elsewhere has to be changed
// here as well. Only the reserved answer codes are filled in from the vocabulary, which is why the
// raw string is closed and reopened around that call.
const CommandTable& CheckCommands() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers that hold on to it.
  static const CommandTable commands = {
      {"check", "PROGRAMFOLDER [HANDHELD]",
       "check a study's set-up item by item, with the fix for each failed item",
       R"(
Checks a study's set-up item by item and prints [ok] or [FAIL] with the fix for each:
that PROGRAMFOLDER is a study folder (made by ardeno init) and not the installed
programs' folder, the conduit a HotSync of it runs (a copy of ardenosync there, else the
one installed beside ardeno, run with ardeno hotsync --study) and that its version
(ardenosync --version) is this ardeno's, the settings file and its permissions, the
study database and its password, the
tables and columns the conduit uses, that no two active participants share a code,
that every zone set in tbl_ParticipantZone (ardeno studydb zone) is one the system's
time-zone database knows, and for each active participant the protocol, its account,
the protocol document in Backup/ (readable and well-formed, else the line, column and reason; questionnaire
names and first items present in the database; alert types known, with alarm times
in tbl_AlertTime for scheduled and perdevice alerts and their parameters for the
others; item types exact; every nextitem naming an item; answer codes unique and
clear of )" + ReservedAnswerCodesText(" and ") + R"(). With a HANDHELD also its participant code (USER in
Personalization-Tqvs) and that participant in the database. An active participant
whose HotSyncs came from desktops in two zones or more (tbl_SyncHistory.DesktopTimeZone)
gets a [warn] line naming the zones, with the fix: their handheld's wall-clock times
(BeginTime, EndTime, ResultTime) are read in one zone, the one the study team set,
else that of their latest HotSync.
A questionnaire or protocol name of the document that differs from the database's only
in case, and a tbl_Protocol.DateModified that disagrees with the document's
datemodified, each get a [warn] line saying what the conduit does, with the fix.

Reads PROGRAMFOLDER/ArdenoSync.conf, ARDENO_DATABASE_PASSWORD, database_url
(ARDENO_DATABASE_URL) for a study database on a server and, when the folder's path
contains "Projects" (debug mode, which check names), the debug_folder setting
(ARDENO_DEBUG_FOLDER), where the conduit then looks for the study database.

Exit status: 0 every item passed (warnings do not count), 1 an item failed, 2 wrong
command line.

Example:
  ardeno check ~/mood-study ~/handhelds/P101
)",
       CheckCommand},
  };
  return commands;
}

}  // namespace ardeno::tools
