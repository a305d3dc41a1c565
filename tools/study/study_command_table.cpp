// The entries of ardeno study and its members: usage, summary and help.
#include "tools/study/study_command_table.h"

#include "tools/study/study_build_command.h"
#include "tools/study/study_export_command.h"

namespace ardeno::tools {

// Describes the study command and its build and export members as data, so that usage, summary,
// help text and the function to call for each stand in one place. The study entry carries no
// function of its own, only nullptr and the list of members; each member carries its function,
// StudyBuildCommand or StudyExportCommand, in that same position. The table is built once, on the
// first call, and callers share it read-only through the returned reference. The help texts are
// plain words, so a change in a command's behaviour has to be carried over by hand.
const CommandTable& StudyCommands() {
  // The initialisers go by position: name, usage, summary, help, function, then members, which
  // build and export leave out. Each help text is a raw string, so its line breaks and indentation
  // are kept exactly as typed, the newline after the opening bracket included, and a closing
  // bracket directly followed by a double quote inside the text would end it early.
  static const CommandTable commands = {
      {"study", "COMMAND ...", "a study as one workbook: build it, export it", "", nullptr,
       {
           {"build", "PROGRAMFOLDER WORKBOOK [--dry-run]",
            "check a study workbook, then write its protocol document into Backup/ and bring "
            "the study tables to it",
            R"(
Reads the workbook (a .xlsx or .ods file, or a folder of CSV files named after the
sheets: settings.csv, questionnaires.csv, survey.csv, choices.csv, alarms.csv,
participants.csv; see the study workbook guide) and checks all of it first. Each
problem names the sheet, the row as the spreadsheet numbers it and the column, what is
wrong and the fix; a sheet or column name the build does not know is named with the
nearest known one. Nothing is written while any problem stands.

Then, in one transaction, the study tables of the protocol (tbl_Account, tbl_Protocol,
tbl_Questionnaire, the first-item rows of tbl_Item, tbl_Alert, tbl_AlertTime,
tbl_Participant, tbl_ParticipantZone) are brought to the workbook: new rows added,
changed rows updated, rows the workbook no longer has removed. A participant or
questionnaire with stored sessions is never removed: the build is refused and says
why. Sync ids left empty are made from the names, the same at every build.

The protocol document is written to Backup/ (ACCOUNT-PROTOCOL.tqv, or the name of the
document already there) in one canonical form: the same workbook gives the same bytes,
and its datemodified is kept while the content is unchanged and set to the time of the
build when it changed, so that the next HotSync loads the new protocol. Reads
PROGRAMFOLDER/ArdenoSync.conf and ARDENO_DATABASE_PASSWORD.

Options:
  --dry-run            print what would change and write nothing

Exit status: 0 built (or nothing to change), 1 problems found, refused or failed
(nothing written), 2 wrong command line.

The sample study's workbook, a folder of CSV files, is installed as
/usr/share/ardeno/study/; the example builds a copy of it in ~/mood-study-workbook.

Example:
  ardeno study build ~/mood-study ~/mood-study-workbook
)",
            StudyBuildCommand},
           {"export", "PROGRAMFOLDER --out FILE",
            "write the workbook of an existing study: a .xlsx file or a folder of CSV files",
            R"(
Writes the study of a study folder as one workbook (docs/study-workbook.md): the
protocol's row, questionnaires, participants and their zones from the study database,
the items, choices and alert parameters from the protocol document in Backup/, and the
scheduled and perdevice alarm times from tbl_Alert and tbl_AlertTime. Every cell is
text, so codes such as 007 and times stay as written. The same study gives the same
workbook, row for row.

An output name ending .xlsx is a workbook file, replaced whole; anything else is a
folder of CSV files, one per sheet (settings.csv, questionnaires.csv, survey.csv,
choices.csv, alarms.csv, participants.csv; RFC 4180, UTF-8, the same bytes for the
same study), made when missing. A folder that holds any other file is refused.

What the workbook cannot hold is named, and nothing is written: a database with other
than one protocol, a questionnaire in the database and not in the document or the
other way round, a name that differs in case between the two, an item type or alert
kind the protocol guide does not list, a scheduled or perdevice questionnaire without
alarm rows, a tbl_Alert row its questionnaire's alert never reads.

Reads PROGRAMFOLDER/ArdenoSync.conf and ARDENO_DATABASE_PASSWORD.

Options:
  --out FILE           the .xlsx file or the folder to write (required)

Exit status: 0 written, 1 failed (nothing written), 2 wrong command line.

Examples:
  ardeno study export ~/mood-study --out mood-study.xlsx
  ardeno study export ~/mood-study --out mood-study-sheets
)",
            StudyExportCommand},
       }},
  };
  // The reference stays valid until the program's static objects are destroyed, and each call
  // gives the same table, so callers need no copy.
  return commands;
}

}  // namespace ardeno::tools
