// ardeno report's entry: usage, summary and help.
#include "tools/report/report_page_command_table.h"

#include "tools/report/report_commands.h"

namespace ardeno::tools {

// Supplies the table entry that ties the word "report" to its usage line, summary, help text and
// the function ReportCommand. The help is plain text that nothing here checks against the code, so
// a changed option has to be changed in both places. The defaults it names, 28 days for the period
// and 3 for reminders, are set in ReportCommand and have to stay equal to the numbers there. The
// option list in the usage line likewise repeats the names ReportCommand passes to ParseArguments.
const CommandTable& ReportPageCommands() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers. The help is a raw string: its line breaks and quotes are printed as typed, it
  // begins with a line break, and a closing parenthesis directly followed by a double quote would
  // end it early.
  static const CommandTable commands = {
      {"report",
       "PROGRAMFOLDER --out FILE.html [--days N] [--until DATE] [--remind-after N] [--title T]",
       "write the study team's report page: last HotSyncs, sessions per day, compliance, "
       "reminders",
       R"(
Writes one self-contained HTML page (no network needed to open it) naming the study's
protocols and the period (a period without data names the first and last days of the
sessions stored): per participant the last HotSync by the period's end and its outcome
(succeeded, incomplete, failed or never finished; failures highlighted), records left
on the handheld, days since (a HotSync after the period does not count), the HotSync
history of the period, sessions per day and questionnaire as a stacked chart on a
count axis with its values written on it (a line instead for a participant without
data), prompts sounded and answered (from the alarm audit
entries) as a compliance chart, who needs a reminder (no recent HotSync, or the
last one failed), and up to the period's end "handheld clock suspect: N sessions"
(sessions whose time lies more than 10 minutes after the HotSync that uploaded them,
or over 31 days before their protocol reached the handheld; counted by the conduit in
tbl_SyncHistory.ClockSuspectSessions, never corrected) and, when the protocol changed
during the study, each version the sessions were uploaded under with the start of the
first HotSync under it.

Whose clock: HotSync times (tbl_SyncHistory.StartTime and EndTime,
tbl_Participant.LastSyncTime) are UTC and shown ending in Z. Sessions and prompts are
counted by the day the handheld showed (tbl_DeviceSession.BeginTime,
tbl_Result.ResultTime), the participant's local time; the period's days bound both.

Options:
  --out FILE           the page to write (required)
  --days N             the period's length in days (default 28)
  --until DATE         the period's last day, YYYY-MM-DD, a day of the calendar
                       (default the day of the last HotSync when the period then
                       holds stored diary sessions, else the day of the last one stored,
                       else today)
  --remind-after N     remind active participants without a HotSync for more than N
                       days (default 3)
  --title TEXT         the page's title (default "Study report: " and the protocol's
                       name, or the account's when it has several protocols)

Reads PROGRAMFOLDER/ArdenoSync.conf and ARDENO_DATABASE_PASSWORD.
Exit status: 0 written, 1 failed, 2 wrong command line.

Example:
  ardeno report ~/mood-study --out report.html
)",
       ReportCommand},
  };
  return commands;
}

}  // namespace ardeno::tools
