// Finding a command in the table, its help, and its exit status.
#include "tools/command_dispatch.h"

#include <iostream>
#include <span>
#include <string>

#include "platform/secret_mask.h"

namespace ardeno::tools {

namespace {

// Turns the words of a command line into one run of a command and an exit status. RunToolbox deals
// with --version and help, Dispatch goes down the nested tables one word at a time, and RunCommand
// runs the entry it ends on and turns exceptions into messages. The prefix grows with each level,
// so usages and errors show the command in full. Help that was asked for goes to standard output,
// complaints to standard error.
constexpr std::string_view kGeneralHelp = R"(
Exit status: 0 done, 1 failed (the reason is on standard error), 2 wrong command line.
)";

void PrintCommandList(std::ostream& out, const std::string& prefix,
                      std::span<const Command> table) {
  out << "usage: " << prefix << " COMMAND [--help] ...\n";
  // Only RunToolbox understands these two forms, so the lists of nested tables leave them out.
  if (prefix == "ardeno") out << "       ardeno help COMMAND ...\n       ardeno --version\n";
  out << "\ncommands:\n";
  for (const Command& command : table) {
    out << "  " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
  }
}

void PrintUsage(std::ostream& out, const std::string& name, const Command& command) {
  out << "usage: " << name << " " << command.usage << "\n  " << command.summary << "\n";
}

void PrintHelp(std::ostream& out, const std::string& name, const Command& command) {
  PrintUsage(out, name, command);
  // A command's own help replaces the general text, exit statuses included, instead of adding to
  // it.
  out << (command.help.empty() ? kGeneralHelp : command.help);
}

// "--help" anywhere before a "--" that hands the rest to another program.
bool AsksForHelp(const Arguments& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") return false;
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

int RunCommand(const std::string& name, const Command& command, const Arguments& arguments) {
  // Looked for before anything runs, so asking for help never starts the command.
  if (AsksForHelp(arguments)) {
    PrintHelp(std::cout, name, command);
    return 0;
  }
  // UsageError is caught ahead of the general handler, so a wrong command line gets the usage and
  // status 2, not status 1.
  try {
    return command.run(arguments);
  } catch (const UsageError& error) {
    std::cerr << name << ": " << error.what() << "\n";
    PrintUsage(std::cerr, name, command);
    return 2;
  } catch (const std::exception& error) {
    std::cerr << name << ": " << platform::MaskSecrets(error.what()) << "\n";
    return 1;
  }
}

int Dispatch(const std::string& prefix, std::span<const Command> table,
             const Arguments& arguments) {
  if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
    // The same list serves two cases: no command at all is an error with status 2, while asking
    // for help succeeds with 0.
    PrintCommandList(arguments.empty() ? std::cerr : std::cout, prefix, table);
    return arguments.empty() ? 2 : 0;
  }
  for (const Command& command : table) {
    if (command.name != arguments[0]) continue;
    const Arguments rest(arguments.begin() + 1, arguments.end());
    const std::string name = prefix + " " + command.name;
    // An entry with subcommands only leads on to them; its own run is not called. Each level uses
    // up one word, so the recursion ends.
    if (!command.subcommands.empty()) return Dispatch(name, command.subcommands, rest);
    return RunCommand(name, command, rest);
  }
  std::cerr << prefix << ": unknown command \"" << arguments[0] << "\"\n";
  PrintCommandList(std::cerr, prefix, table);
  return 2;
}

}  // namespace

int RunToolbox(const CommandTable& commands, const Arguments& arguments,
               std::string_view version) {
  if (!arguments.empty() && arguments[0] == "--version") {
    std::cout << "ardeno " << version << "\n";
    return 0;
  }
  // "ardeno help COMMAND ..." is "ardeno COMMAND ... --help".
  if (!arguments.empty() && arguments[0] == "help") {
    Arguments asked(arguments.begin() + 1, arguments.end());
    // "help studydb init" becomes "studydb init --help", and "help" alone becomes "--help", which
    // prints the command list with status 0.
    asked.push_back("--help");
    return Dispatch("ardeno", commands, asked);
  }
  return Dispatch("ardeno", commands, arguments);
}

}  // namespace ardeno::tools
