// The entry of ardeno study export: usage, summary and help.
#include "tools/study/study_export_command_table.h"

#include "tools/study/study_export_command.h"

namespace ardeno::tools {

// Gives the command table for study export alone: a study entry with export as its one member,
// which leads to StudyExportCommand. The export entry is reached through the members of study,
// since the outer entry holds only nullptr where a function would stand. The table is a
// function-local static, built on the first call and shared read-only by later ones.
const CommandTable& StudyExportCommands() {
  // The summary and help are literals of their own, separate from those in StudyCommands, so a
  // wording changed in one table stays as it was in the other.
  static const CommandTable commands = {
      {"study", "COMMAND ...", "a study as one workbook", "", nullptr,
       {
           {"export", "[--study FOLDER] --out FILE",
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

Options:
  --study FOLDER       the study folder (default: the one the toolbox runs in);
                       reads FOLDER/ArdenoSync.conf, ARDENO_DATABASE_PASSWORD and
                       database_url for a study database on a server
  --out FILE           the .xlsx file or the folder to write (required)

Exit status: 0 written, 1 failed (nothing written), 2 wrong command line.

Examples:
  ardeno study export --study ~/mood-study --out mood-study.xlsx
  ardeno study export --study ~/mood-study --out mood-study-sheets
)",
            StudyExportCommand},
       }},
  };
  // Hands out a reference and not a copy; it may be kept for as long as the program's static
  // objects live.
  return commands;
}

}  // namespace ardeno::tools
