// Reading a command's arguments into positional ones, options and switches.
#include "tools/command_line.h"

#include <algorithm>
#include <cstddef>

namespace ardeno::tools {

// Splits a command's arguments in one pass from left to right. Each one is tried as the "--"
// separator, a positional argument, a flag and an option with a value, in that order, and what
// fits none of these throws UsageError. TakeSwitch works on the raw list instead and shortens it,
// so a switch that the parser is not told about has to be taken out before parsing.
ParsedArguments ParseArguments(const Arguments& arguments,
                               std::initializer_list<std::string_view> valueOptions,
                               std::initializer_list<std::string_view> flagOptions) {
  ParsedArguments parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      parsed.hasSeparator = true;
      parsed.afterSeparator.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                   arguments.end());
      break;
    }
    // A lone "-" is too short for an option and counts as positional.
    if (argument.size() < 2 || argument[0] != '-') {
      parsed.positional.push_back(argument);
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string option = argument.substr(0, equals);
    bool flag = false;
    // Flags are compared with the whole argument, so "--wide=1" does not match the flag "--wide".
    for (std::string_view name : flagOptions) flag = flag || name == argument;
    if (flag) {
      parsed.flags.insert(argument);
      continue;
    }
    bool known = false;
    for (std::string_view name : valueOptions) known = known || name == option;
    if (!known) throw UsageError("unknown option " + option);
    if (equals != std::string::npos) {
      parsed.options[option] = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is the value whatever it looks like, even "--"; a repeated option keeps
      // its last value.
      parsed.options[option] = arguments[++i];
    } else {
      throw UsageError("option " + option + " needs a value");
    }
  }
  return parsed;
}

bool TakeSwitch(Arguments& arguments, const std::string& name) {
  // std::remove only moves the kept arguments forward, in order; the erase below cuts off the
  // leftover tail.
  const auto end = std::remove(arguments.begin(), arguments.end(), name);
  const bool present = end != arguments.end();
  arguments.erase(end, arguments.end());
  return present;
}

}  // namespace ardeno::tools
