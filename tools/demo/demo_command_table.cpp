// ardeno demo's entry: usage, summary and help.
#include "tools/demo/demo_command_table.h"

#include "tools/demo/demo_command.h"

namespace ardeno::tools {

// Supplies the one-entry command table behind `ardeno demo`: name, usage, summary, long help and
// the handler DemoCommand. It holds data only. Nothing here reads --dir or --server, so a change
// to the options the handler takes has to be repeated by hand in the usage, the summary and the
// help text.
const CommandTable& DemoCommands() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const CommandTable commands = {
      {"demo", "[--dir D] [--server]",
       "set up the sample study and a participant's handheld in D (default ./ardeno-demo; an "
       "earlier demo folder is replaced, any other non-empty folder refused), then run a HotSync, "
       "a week of diary and two more HotSyncs",
       R"(
Sets up the sample study (program folder, keyed study database, protocol document) as
ardeno study build makes it from the sample workbook (a copy in D/study), and
participant P101's handheld in D, runs a HotSync that loads the protocol, a week of
simulated diary, a HotSync that uploads it and one that finds nothing new, and checks
that everything arrived. An earlier demo folder is replaced; any other non-empty folder
is refused. At the end it lists commands to look around with.

--server keeps the study database on a throwaway PostgreSQL server of the demo's own
(started in D/server, stopped and removed at the end) instead of a SQLCipher file; the
program folder's ArdenoSync.conf names it with database_url, as a site of a multi-site
study would.

Exit status: 0 everything arrived, 1 something did not (it says what), 2 wrong command
line.

Example:
  ardeno demo --dir ~/ardeno-demo
)",
       DemoCommand},
  };
  return commands;
}

}  // namespace ardeno::tools
