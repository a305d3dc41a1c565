// The entries of ardeno handheld and the members this wing gives it: usage, summary and help.
#include "tools/handheld/handheld_command_table.h"

#include "tools/handheld/handheld_basic_commands.h"
#include "tools/handheld/handheld_show_command.h"
#include "tools/handheld/handheld_transfer_command.h"

namespace ardeno::tools {

const CommandTable& HandheldCommands() {
  static const CommandTable commands = {
      {"handheld", "COMMAND ...", "inspect and fill a handheld folder", "", nullptr,
       {
           {"init", "DIR [--user NAME]",
            "create a handheld folder, optionally with its user name",
            R"(
Makes the folder (and its parents) as an empty handheld; --user NAME writes the
handheld's own user name to DIR/.user, which ardeno hotsync uses unless given --user.

Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno handheld init ~/handhelds/P101 --user P101
)",
            HandheldInitCommand},
           {"ls", "DIR",
            "list the databases: name, type, creator, records, dirty records (exit 1 when one is "
            "DAMAGED)",
            R"(
Lists the handheld's databases: name, type, creator, number of records and of dirty
records (not yet uploaded). Reads the files only.

Exit status: 0 done, 1 failed (no such folder), 2 wrong command line.

Example:
  ardeno handheld ls ~/handhelds/P101
)",
            HandheldListCommand},
           {"dump", "DIR DBNAME",
            "show every record of a database as raw bytes",
            R"(
Shows each record's unique id, attribute flags, category and raw bytes (a zero byte as
"|", other control bytes as \xNN). Reads the file only; `ardeno handheld show` decodes
the known databases.

Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno handheld dump ~/handhelds/P101 Answer-Tqvs
)",
            HandheldDumpCommand},
           {"show", "DIR DBNAME",
            "show the records of a known database decoded, field by field with the fields' names",
            R"(
Shows each record of a database the system knows, decoded: the nine protocol tables,
Session-Tqvs, Answer-Tqvs and the settings databases, with the fields' names, Palm
times as dates and texts as text (a protocol's wireless password is hidden). Reads the
database file only. `ardeno handheld dump` shows the raw bytes of any database.

Exit status: 0 done, 1 failed (no such database or layout), 2 wrong command line.

Example:
  ardeno handheld show ~/handhelds/P101 Session-Tqvs
)",
            HandheldShowCommand},
           {"setting", "DIR DBNAME NAME VALUE [--no-wait]",
            "add or replace a settings record",
            R"(
Adds or replaces the record NAME of a settings database (made when missing), marked
dirty as the handheld application would. The participant code is USER in
Personalization-Tqvs; the database name is exact.

Exit status: 0 done, 1 failed (no such folder), 2 wrong command line.

Example:
  ardeno handheld setting ~/handhelds/P101 Personalization-Tqvs USER P101
)",
            HandheldSettingCommand},
           {"export", "DIR DBNAME [--modified] [--escaped] [--no-wait]",
            "print a database as a table of the table exchange document",
            R"(
Prints a database as one table of the table exchange document (--modified: dirty
records only; --escaped: the %-escaped form). It runs inside a HotSync session, so the
handheld's sync.log gets the session's lines.

Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno handheld export ~/handhelds/P101 Session-Tqvs --modified
)",
            HandheldExportCommand},
           {"apply", "DIR DOCUMENT.xml [--no-wait]",
            "carry a table exchange document out on the handheld",
            R"(
Carries out a table exchange document (create, delete or read each table) on the
handheld inside a HotSync session and prints the sync log lines it gave.

Exit status: 0 done, 1 failed, 2 wrong command line.

Example:
  ardeno handheld apply ~/handhelds/P101 tables.xml
)",
            HandheldApplyCommand},
       }},
  };
  return commands;
}

}  // namespace ardeno::tools
