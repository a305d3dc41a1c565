// The command-line kit of the ardeno commands: the arguments a command gets,
// its options and switches, whole-number options, and the error for a wrong
// command line. A command is a function of the arguments that follow its
// name; it returns the exit status, throws UsageError for a wrong command
// line and ardeno::Error (or another std::exception) for a failure.
#pragma once

#include <charconv>
#include <initializer_list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ardeno::tools {

using Arguments = std::vector<std::string>;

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

// Takes the switch out of the arguments wherever it stands; true when it was there.
bool TakeSwitch(Arguments& arguments, const std::string& name);

// The whole number given for the option, or the fallback when it is absent;
// throws UsageError for anything but a plain number from least to most.
template <typename Number>
Number NumberOption(const ParsedArguments& parsed, const std::string& name, Number fallback,
                    Number least, Number most) {
  const auto found = parsed.options.find(name);
  if (found == parsed.options.end()) return fallback;
  const std::string& text = found->second;
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least ||
      value > most) {
    throw UsageError(name + " takes a whole number from " + std::to_string(least) + " to " +
                     std::to_string(most));
  }
  return value;
}

}  // namespace ardeno::tools
