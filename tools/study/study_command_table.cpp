// The entries of ardeno study and its members: usage, summary and help.
#include "tools/study/study_command_table.h"

#include "tools/study/study_build_command.h"

namespace ardeno::tools {

const CommandTable& StudyCommands() {
  static const CommandTable commands = {
      {"study", "COMMAND ...", "make a study from one workbook", "", nullptr,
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
       }},
  };
  return commands;
}

}  // namespace ardeno::tools
