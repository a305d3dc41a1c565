// The entry a wing gives for each of its commands: name, usage, summary, help
// and the function that runs it, or a group's members. The toolbox lists,
// explains and runs a command from its entry alone; the manual pages and the
// README's command table follow the same entries.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/command_line.h"

namespace ardeno::tools {

using CommandFunction = int (*)(const Arguments& arguments);

struct Command {
  std::string name;
  std::string usage;    // the arguments, as in "DIR DBNAME"
  std::string summary;  // one line
  std::string help;     // what --help adds below the usage; empty: the general exit statuses
  CommandFunction run = nullptr;          // null for a group of subcommands
  std::vector<Command> subcommands = {};  // a group's members
};

using CommandTable = std::vector<Command>;

// The wings' tables as one, in the order given. A group that several wings
// name gathers the members of each, in the same order, and takes its usage and
// summary from the wing that gives them. Throws std::logic_error for a
// command named twice.
CommandTable JoinedTables(std::initializer_list<std::reference_wrapper<const CommandTable>> tables);

}  // namespace ardeno::tools
