// ardeno hotsync's entry: usage, summary and help.
#include "tools/hotsync/hotsync_command_table.h"

#include "tools/hotsync/hotsync_command.h"

namespace ardeno::tools {

// Builds the one-row table that ties the word hotsync to its usage line, its summary, its long
// help text and the function HotSyncCommand. The row is plain data: no HotSync runs here, the
// function is only stored. The exit statuses named in the help are the ones ExitMeaning in
// hotsync_outcome.cpp puts into words (2 to 5, 127 and 128 plus the signal number), so a change to
// one belongs in both.
const CommandTable& HotSyncCommands() {
  // Built on the first call and shared by later ones. The help is a raw string: its quotes and
  // line breaks are kept as typed, including the newline right after the opening parenthesis, and
  // a closing parenthesis directly followed by a double quote would end it early.
  static const CommandTable commands = {
      {"hotsync", "[--study DIR] [--user NAME] HANDHELD [-- PROGRAM ARGS...]",
       "run a conduit inside a HotSync session on a handheld folder",
       R"(
Starts a HotSync session on the handheld folder, runs the conduit (ardenosync beside
ardeno unless a PROGRAM follows "--") and ends the session.

While it runs, the sync log's lines appear on standard output as they are written, and
the conduit's progress on standard error (a bar on a terminal, a line every few seconds
in a pipe). It ends with one outcome line on standard error: what was stored, whether a
new protocol was loaded, what stays on the handheld and what went wrong. The session's
sync log, every message box with its answer and the outcome line are kept in
HANDHELD/last-hotsync.txt.

The study folder holds the study's settings (ArdenoSync.conf), its database, the
protocol documents (Backup/) and the logs (Hotsync.txt, sql.txt, AppLog-*.xml); the
conduit is told it in ARDENO_STUDY_FOLDER. Without --study (or that variable) it is
the conduit's own folder, which works only for a copy of the programs in a study
folder: the installed programs (/usr/bin) never write beside themselves.

Options:
  --study DIR   the study folder to run (make one with ardeno init DIR)
  --user NAME   the HotSync user (default: the handheld's own, HANDHELD/.user)

Environment:
  ARDENO_ANSWERS        answers to questions when there is no terminal (yes,no,cancel)
  ARDENO_DIALOG_LOG     file that records every message box (set to a private file if unset)
  ARDENO_PROGRESS_FILE  set for the conduit to report progress into
  ARDENO_HANDHELD       set for the conduit to the handheld folder
  ARDENO_STUDY_FOLDER   set for the conduit to the study folder of --study
  ARDENO_OUTCOME_FILE   set for the conduit to a private file it reports its outcome
                        into; the outcome line comes from there, never from the sync log

The conduit reads ArdenoSync.conf of the study folder and ARDENO_DATABASE_PASSWORD.

Exit status: 0 the HotSync did its job; 1 it did not (the outcome line says why); 2
wrong command line; otherwise the conduit's own status (2 no HotSync, 3 the HotSync
query failed, 4 the sync driver stopped, 5 no study folder, 127 the conduit could not
be started, 128+N killed by signal N).

Example:
  ardeno hotsync --study ~/mood-study ~/handhelds/P101
)",
       HotSyncCommand},
  };
  // The static table outlives the call, so a caller may hold the reference without a copy.
  return commands;
}

}  // namespace ardeno::tools
