// The entries of ardeno results and ardeno codebook: usage, summary and help. The
// usages list the formats of the export registry.
#include "tools/report/export_command_table.h"

#include "tools/report/export_formats.h"
#include "tools/report/report_commands.h"
#include "vocabulary/answer_codes.h"

namespace ardeno::tools {

// Builds the table that names, explains and runs the two export commands: an entry ties a name to
// its usage, summary, help and the function that does the work. The format lists in the usages
// come from the export registry and the reserved codes in the help from the answer vocabulary, so
// those parts follow a change there by themselves. The rest of the help is fixed text, so a
// changed option, default, column or exit status has to be changed here too. For instance, the
// codebook help names html as the default, while CodebookCommand sets that default itself.
const CommandTable& ExportCommands() {
  // Built on the first call and not at program start, so it does not depend on the order in which
  // other files set up their statics; it is built once, even when threads call together. With the
  // present registry the usages read csv|tsv|sav|dta and html|csv. The help texts are raw strings:
  // \t and \N show as typed, the line break after the opening parenthesis is part of the text, and
  // a closing parenthesis directly followed by a double quote would end the string early. The
  // results help is closed and reopened once to insert the reserved codes.
  static const CommandTable commands = {
      {"results",
       "PROGRAMFOLDER [--participant CODE] [--from DATE] [--to DATE] [--format " +
           ExportFormatChoices(ExportOf::Answers) +
           "] [--out FILE] [--wide] [--audit] [--raw] [--audit-trail]",
       "the stored answers with their sessions, one row per answer or (--wide) per session, as "
       "CSV, TSV, an SPSS or a Stata file",
       R"(
Prints every stored answer joined with its session, one row each. With --wide one
row per session and a column per item in the protocol document's question order (the
same columns whatever the filter); an item answered more than once in a session gets a
column per answer: D1, D1_2, D1_3. CSV follows RFC 4180 (CRLF line ends, quoted
fields), UTF-8; TSV writes tab, line break and backslash as \t, \n, \r, \\ and a
missing value as \N. A cell that begins with =, +, -, @, tab or carriage return and
is not a number gets a leading apostrophe, so that a spreadsheet never opens an
answer as a formula (--raw writes the cells as stored). A NUL or a byte that is
not UTF-8 in a stored text is written as U+FFFD, each column's count named on
standard error (--raw writes them as stored). In a sav file a text longer than
SPSS's 32,767 bytes is cut and NAME_cut marks it. A filter that matches nothing
says so on standard error.

Columns, and whose clock each time is:
  participant, questionnaire, session
  session_begin        the handheld's clock: the participant's local time with the
                       offset of their zone then (2025-03-31T12:07:44+02:00)
  session_begin_utc    the same instant in UTC (2025-03-31T10:07:44Z)
  session_begin_flag   why the UTC time is empty: "skipped hour" (the clocks went
                       forward past it), "repeated hour" (it happened twice),
                       "zone unknown"; the local time is then written without an
                       offset, as the handheld showed it, never shifted
  item, answer         (long form; --wide: a column per item)
  answer_time, answer_time_utc, answer_time_flag
                       the answer's time, on the handheld's clock like the begin
  time_zone            the participant's zone the times are read in (ardeno
                       studydb zone sets it; else the zone of their HotSyncs)
  protocol_version     the protocol version the session was answered under
  clock_suspect        1 when the handheld's clock cannot have given the session's
                       time (after the HotSync that stored it, or long before the
                       protocol reached the handheld), 0 when it can; empty when
                       unknown. Nothing is corrected.
  uploaded_utc         when the session was stored in the study database, UTC
  audit_entry, audit_time, audit_time_utc, audit_time_flag, audit_value
                       (--wide --audit) the alarm audit entry, its time on the
                       handheld's clock
Dates in --from and --to are days of the handheld's calendar.

Options:
  --participant CODE   only this participant (a code the study database knows)
  --from DATE          from DATE on (YYYY-MM-DD): a session by its begin, an audit
                       entry by its own time
  --to DATE            up to and including DATE
  --format csv|tsv|sav|dta
                       default csv; sav is an SPSS system file, dta a Stata file
                       (both need --out): variable labels from the question texts,
                       value labels from the response options, the reserved codes
                       )" + ReservedAnswerCodesText(", ") + R"( declared missing (see
                       /usr/share/doc/ardenosync/docs/statistics-packages.md,
                       docs/ in the source tree); each handheld time is two
                       date-time variables, the local one (its wall clock) and the
                       _utc one, labelled as such; flags and zone are strings
  --out FILE           write to FILE instead of standard output
  --wide               one row per session
  --audit              include the alarm audit entries (questionnaire "Alarm Audit"),
                       one row per entry; in the wide form with the audit_
                       columns
  --raw                CSV and TSV cells as stored, without the apostrophe that
                       keeps a spreadsheet from reading a formula and without
                       U+FFFD for a NUL or bytes that are not UTF-8 (for programs)
  --audit-trail        instead of the answers, the audit trail (csv or tsv): one row
                       per change or removal of a stored session, answer or alarm
                       audit entry, oldest first: AuditId, ChangedAtUtc, Role, Site,
                       Table, RowKey, Action (UPDATE or DELETE), OldValues,
                       NewValues, Reason, PrevHash, Hash; --from and --to are UTC
                       days. A site's role sees the changes of its own rows only.

Reads PROGRAMFOLDER/ArdenoSync.conf, ARDENO_DATABASE_PASSWORD, database_url
(ARDENO_DATABASE_URL) and, for --wide, sav and dta, the protocol documents in
PROGRAMFOLDER/Backup.
Exit status: 0 done, 1 failed, 2 wrong command line (also an unknown or empty
participant code, a day the calendar lacks, --from after --to).

Example:
  ardeno results ~/mood-study --from 2024-03-01 --wide > answers.csv
  ardeno results ~/mood-study --wide --format sav --out study.sav
)",
       ResultsCommand},
      {"codebook",
       "PROGRAMFOLDER [--format " + ExportFormatChoices(ExportOf::Codebook) + "] [--out FILE]",
       "describe each variable of the export: question, type, codes, missing codes, counts",
       R"(
Describes each variable of the study's wide export (ardeno results --wide): its name
and the column it renames, the item, question text, questionnaire, type, response
codes with labels, missing codes, how many answers the study holds and how many of
them are a missing code. The type of each time variable names its clock: "date and
time, participant's local time" (session_begin, audit_time: the handheld's wall
clock) or "date and time, UTC" (session_begin_utc, audit_time_utc, uploaded_utc).
HTML needs no script and prints as it shows. In CSV a cell that begins with =, +,
-, @, tab or carriage return and is not a number gets a leading apostrophe, so that
a spreadsheet never opens it as a formula.

Options:
  --format html|csv    default html
  --out FILE           write to FILE instead of standard output

Reads PROGRAMFOLDER/ArdenoSync.conf, ARDENO_DATABASE_PASSWORD and the protocol
documents in PROGRAMFOLDER/Backup.
Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno codebook ~/mood-study --out codebook.html
)",
       CodebookCommand},
  };
  // Calls share this one table, which lives until the program ends, so a caller may keep the
  // reference or point into an entry. It is const: a new command goes into the initialiser above,
  // with its fields in the same order of name, usage, summary, help and function. A new format for
  // an existing command needs no entry here. Once it is in the registry its name shows in the
  // usage, at the place the registry gives it, but its explanation under --format in the help
  // still has to be written by hand.
  return commands;
}

}  // namespace ardeno::tools
