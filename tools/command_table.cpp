// Joining the wings' command tables.
#include "tools/command_table.h"

#include <algorithm>
#include <stdexcept>

namespace ardeno::tools {

namespace {

// Searches by name at one level, then calls itself for the members of a group, so a group nested
// in a group is gathered the same way.
void Join(CommandTable& joined, const Command& command) {
  const auto same = std::find_if(joined.begin(), joined.end(),
                                 [&](const Command& known) { return known.name == command.name; });
  if (same == joined.end()) {
    joined.push_back(command);
    return;
  }
  // Only two groups may share a name; a function on either side makes it a clash.
  if (same->run || command.run) {
    throw std::logic_error("two commands are named " + command.name);
  }
  // The first table with a non-empty text decides it.
  if (same->usage.empty()) same->usage = command.usage;
  if (same->summary.empty()) same->summary = command.summary;
  for (const Command& member : command.subcommands) Join(same->subcommands, member);
}

}  // namespace

CommandTable JoinedTables(
    std::initializer_list<std::reference_wrapper<const CommandTable>> tables) {
  CommandTable joined;
  for (const CommandTable& table : tables) {
    for (const Command& command : table) Join(joined, command);
  }
  return joined;
}

}  // namespace ardeno::tools
