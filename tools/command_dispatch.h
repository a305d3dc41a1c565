// Running the ardeno toolbox from its command table: finds the command the
// arguments name, prints the lists, usages and help texts, and turns a
// command's failure into its message and exit status.
#pragma once

#include <string_view>

#include "tools/command_line.h"
#include "tools/command_table.h"

namespace ardeno::tools {

// The arguments after the program's name; returns the exit status.
int RunToolbox(const CommandTable& commands, const Arguments& arguments,
               std::string_view version);

}  // namespace ardeno::tools
