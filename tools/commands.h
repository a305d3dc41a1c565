// The subcommands of the ardeno toolbox. A command is a function of the
// arguments that follow its name; it returns the exit status, throws
// UsageError for a wrong command line and ardeno::Error (or another
// std::exception) for a failure. The tables live in ardeno_main.cpp.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ardeno::tools {

using Arguments = std::vector<std::string>;
using CommandFunction = int (*)(const Arguments& arguments);

struct Command {
  std::string_view name;
  std::string_view usage;    // the arguments, as in "DIR DBNAME"
  std::string_view summary;  // one line
  CommandFunction run;       // null for a group of subcommands
  std::span<const Command> subcommands = {};
};

// A wrong command line: the toolbox prints the text and the command's usage and exits with 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ParsedArguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // "--user" -> "NAME"
  std::set<std::string> flags;                 // options without a value, as "--wide"
  std::vector<std::string> afterSeparator;     // everything after "--"
  bool hasSeparator = false;
};

// Separates the options that take a value (given as "--name VALUE" or
// "--name=VALUE") and the flags from the positional arguments; stops at "--".
// Throws UsageError for any other option.
ParsedArguments ParseArguments(const Arguments& arguments,
                               std::initializer_list<std::string_view> valueOptions,
                               std::initializer_list<std::string_view> flagOptions = {});

// ardeno hotsync
int HotSyncCommand(const Arguments& arguments);

// ardeno check, results, report
int CheckCommand(const Arguments& arguments);
int ResultsCommand(const Arguments& arguments);
int ReportCommand(const Arguments& arguments);
int CodebookCommand(const Arguments& arguments);

// ardeno protocol preview
int ProtocolPreviewCommand(const Arguments& arguments);

// ardeno handheld ...
int HandheldInitCommand(const Arguments& arguments);
int HandheldListCommand(const Arguments& arguments);
int HandheldDumpCommand(const Arguments& arguments);
int HandheldSettingCommand(const Arguments& arguments);
int HandheldShowCommand(const Arguments& arguments);

}  // namespace ardeno::tools
