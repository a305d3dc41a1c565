// The ardeno toolbox: finds the subcommand in the tables below and runs it.
// A new command is one function declared in its wing's header and one line here.
#include <iostream>
#include <span>
#include <string_view>

#include "platform/secret_mask.h"
#include "tools/check/check_command.h"
#include "tools/command_help.h"
#include "tools/command_line.h"
#include "tools/demo/demo_command.h"
#include "tools/diary/diary_command.h"
#include "tools/handheld/handheld_basic_commands.h"
#include "tools/handheld/handheld_show_command.h"
#include "tools/handheld/handheld_transfer_command.h"
#include "tools/hotsync/hotsync_command.h"
#include "tools/protocol/protocol_preview_command.h"
#include "tools/report/report_commands.h"
#include "tools/studydb/studydb_command.h"

namespace ardeno::tools {

namespace {

using CommandFunction = int (*)(const Arguments& arguments);

// Turns the command line into one function call by walking tables of commands. Dispatch takes the
// first word, looks it up and either calls itself with a group's own table or hands the remaining
// words to RunCommand, while the prefix grows along the way into the full name used in messages
// and for the help text. RunCommand answers requests for help and turns exceptions into exit
// statuses. The status is 2 for wrong usage, 1 for a command that failed with an exception, and
// otherwise whatever the command returned.
struct Command {
  std::string_view name;
  std::string_view usage;    // the arguments, as in "DIR DBNAME"
  std::string_view summary;  // one line
  CommandFunction run;       // null for a group of subcommands
  std::span<const Command> subcommands = {};
};

// Each row follows the field order of Command: name, usage, summary, function. The usage and
// summary texts are printed as they stand, in the command list as well as after a usage error, so
// they must change along with the options a command accepts.
constexpr Command kHandheldCommands[] = {
    {"init", "DIR [--user NAME]", "create a handheld folder, optionally with its user name",
     HandheldInitCommand},
    {"ls", "DIR",
     "list the databases: name, type, creator, records, dirty records (exit 1 when one is "
     "DAMAGED)",
     HandheldListCommand},
    {"dump", "DIR DBNAME", "show every record of a database as raw bytes", HandheldDumpCommand},
    {"show", "DIR DBNAME",
     "show the records of a known database decoded, field by field with the fields' names",
     HandheldShowCommand},
    {"setting", "DIR DBNAME NAME VALUE [--no-wait]", "add or replace a settings record",
     HandheldSettingCommand},
    {"export", "DIR DBNAME [--modified] [--escaped] [--no-wait]",
     "print a database as a table of the table exchange document", HandheldExportCommand},
    {"apply", "DIR DOCUMENT.xml [--no-wait]", "carry a table exchange document out on the handheld",
     HandheldApplyCommand},
    {"diary", "DIR [--days N] [--seed S] [--start YYYY-MM-DD] [--no-wait]",
     "add a simulated participant's sessions, answers and alarm audit entries for N days "
     "(default 7, ending yesterday; seed 1)",
     HandheldDiaryCommand},
};

constexpr Command kStudyDbCommands[] = {
    {"init", "FILE [--password-file F]", "create an empty keyed study database with the schema",
     StudyDbInitCommand},
    {"sql", "FILE SQL [VALUE...] [--password-file F]",
     "run one statement with bound values; print its rows, or how many rows it changed",
     StudyDbSqlCommand},
    {"load", "FILE SCRIPT.sql [--password-file F]",
     "run a script of many statements in one transaction and say how many rows changed",
     StudyDbLoadCommand},
    {"rekey", "FILE [--password-file F] [--new-password-file N]",
     "key the database with a new password (asked for, or read from N or standard input)",
     StudyDbRekeyCommand},
};

constexpr Command kProtocolCommands[] = {
    {"preview", "DOCUMENT.tqv --out FILE.html",
     "write a page showing every questionnaire as the participant meets it, the alarms on a "
     "week and the problems found",
     ProtocolPreviewCommand},
};

// A group's row has a null function and names its table as the fifth value, so that table has to
// be defined above this one. A row without subcommands must have a function, because Dispatch
// takes an empty span to mean that the command can be run.
constexpr Command kCommands[] = {
    {"hotsync", "[--user NAME] HANDHELD [-- PROGRAM ARGS...]",
     "run a conduit inside a HotSync session on a handheld folder", HotSyncCommand},
    {"check", "PROGRAMFOLDER [HANDHELD]",
     "check a study's set-up item by item, with the fix for each failed item", CheckCommand},
    {"results",
     "PROGRAMFOLDER [--participant CODE] [--from DATE] [--to DATE] [--format csv|tsv|sav|dta] "
     "[--out FILE] [--wide] [--audit]",
     "the stored answers with their sessions, one row per answer or (--wide) per session, as "
     "CSV, TSV, an SPSS or a Stata file",
     ResultsCommand},
    {"codebook", "PROGRAMFOLDER [--format html|csv] [--out FILE]",
     "describe each variable of the export: question, type, codes, missing codes, counts",
     CodebookCommand},
    {"protocol", "COMMAND ...", "look at a protocol document", nullptr, kProtocolCommands},
    {"report",
     "PROGRAMFOLDER --out FILE.html [--days N] [--until DATE] [--remind-after N] [--title T]",
     "write the study team's report page: last HotSyncs, sessions per day, compliance, "
     "reminders",
     ReportCommand},
    {"handheld", "COMMAND ...", "inspect and fill a handheld folder", nullptr, kHandheldCommands},
    {"studydb", "COMMAND ...", "create and inspect a study database", nullptr, kStudyDbCommands},
    {"demo", "[--dir D] [--server]",
     "set up the sample study and a participant's handheld in D (default ./ardeno-demo; an "
     "earlier demo folder is replaced, any other non-empty folder refused), then run a HotSync, "
     "a week of diary and two more HotSyncs",
     DemoCommand},
};

void PrintCommandList(std::ostream& out, const std::string& prefix,
                      std::span<const Command> table) {
  out << "usage: " << prefix << " COMMAND [--help] ...\n";
  // The version line belongs to the top level only, since Dispatch accepts --version under no
  // other prefix.
  if (prefix == "ardeno") out << "       ardeno --version\n";
  out << "\ncommands:\n";
  for (const Command& command : table) {
    out << "  " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
  }
}

void PrintUsage(std::ostream& out, const std::string& name, const Command& command) {
  out << "usage: " << name << " " << command.usage << "\n  " << command.summary << "\n";
}

// The longer help is looked up by the full name, such as "ardeno handheld ls", so renaming a
// command or its group also changes the key passed to CommandHelp.
void PrintHelp(std::ostream& out, const std::string& name, const Command& command) {
  PrintUsage(out, name, command);
  out << CommandHelp(name);
}

// "--help" anywhere before a "--" that hands the rest to another program.
bool AsksForHelp(const Arguments& arguments) {
  for (const std::string& argument : arguments) {
    // Words after the separator belong to the other program: in "ardeno hotsync DIR -- PROGRAM
    // --help" the request is not answered here.
    if (argument == "--") return false;
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

// Help is settled before the command sees its arguments, so "--help" works even when required
// arguments are missing, and nothing is carried out. Errors go to the error stream, which keeps
// the standard output of commands such as export usable in a pipe.
int RunCommand(const std::string& name, const Command& command, const Arguments& arguments) {
  if (AsksForHelp(arguments)) {
    PrintHelp(std::cout, name, command);
    return 0;
  }
  try {
    return command.run(arguments);
  } catch (const UsageError& error) {
    // Wrong usage repeats the usage line and returns 2, so that scripts can tell it from a failure
    // during the work, which returns 1.
    std::cerr << name << ": " << error.what() << "\n";
    PrintUsage(std::cerr, name, command);
    return 2;
  } catch (const std::exception& error) {
    // The text of a failure may quote what the command was working with, so it passes through the
    // secret mask before it is printed.
    std::cerr << name << ": " << platform::MaskSecrets(error.what()) << "\n";
    return 1;
  }
}

// For "ardeno handheld ls DIR" the first call matches "handheld" and recurses with the prefix
// "ardeno handheld" and the words "ls DIR". The second call matches "ls" and runs it with "DIR"
// under the name "ardeno handheld ls".
int Dispatch(const std::string& prefix, std::span<const Command> table, const Arguments& arguments) {
  if (!arguments.empty() && arguments[0] == "--version" && prefix == "ardeno") {
    std::cout << "ardeno " << ARDENO_VERSION << "\n";
    return 0;
  }
  if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
    // The same list serves two cases: asked for, it goes to standard output with status 0; shown
    // because no command was given, it goes to the error stream with status 2.
    PrintCommandList(arguments.empty() ? std::cerr : std::cout, prefix, table);
    return arguments.empty() ? 2 : 0;
  }
  for (const Command& command : table) {
    if (command.name != arguments[0]) continue;
    const Arguments rest(arguments.begin() + 1, arguments.end());
    const std::string name = prefix + " " + std::string(command.name);
    // This test has to come before RunCommand, because a group's function pointer is null.
    if (!command.subcommands.empty()) return Dispatch(name, command.subcommands, rest);
    return RunCommand(name, command, rest);
  }
  std::cerr << prefix << ": unknown command \"" << arguments[0] << "\"\n";
  PrintCommandList(std::cerr, prefix, table);
  return 2;
}

}  // namespace

}  // namespace ardeno::tools

int main(int argc, char** argv) {
  // The program's own name in argv[0] is dropped, so arguments[0] is the first word the user
  // typed.
  return ardeno::tools::Dispatch("ardeno", ardeno::tools::kCommands,
                                 ardeno::tools::Arguments(argv + 1, argv + argc));
}
