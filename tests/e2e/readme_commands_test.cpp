// The README's table of ardeno commands says what the commands' entries say:
// a row for each command, in the order `ardeno --help` lists them, with the
// usage and the one-line summary the program prints.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"

namespace ardeno::testing {
namespace {

struct ListedCommand {
  std::string name, usage, summary;
};

std::string Help(std::vector<std::string> command) {
  command.insert(command.begin(), BuiltProgram("ardeno"));
  command.push_back("--help");
  const ProcessResult run = RunProcess(command);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return run.out;
}

// The commands under "commands:" of a list: "  NAME USAGE", the summary below.
std::vector<ListedCommand> Listed(const std::string& help) {
  std::vector<ListedCommand> listed;
  const std::size_t list = help.find("\ncommands:\n");
  if (list == std::string::npos) return listed;
  std::istringstream lines(help.substr(list));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("      ") && !listed.empty()) {
      listed.back().summary = line.substr(6);
    } else if (line.starts_with("  ")) {
      const std::size_t space = line.find(' ', 2);
      listed.push_back({line.substr(2, space - 2), line.substr(space + 1), ""});
    }
  }
  return listed;
}

// A bar inside a cell would end it, so Markdown has it escaped.
std::string Cell(const std::string& text) {
  std::string cell;
  for (const char c : text) cell += c == '|' ? std::string("\\|") : std::string(1, c);
  return cell;
}

// A row per command to run, a group's members in place of the group.
std::vector<std::string> RowsOfTheEntries() {
  std::vector<std::string> rows;
  for (const ListedCommand& command : Listed(Help({}))) {
    const std::vector<ListedCommand> members = Listed(Help({command.name}));
    if (members.empty()) {
      rows.push_back("| `ardeno " + Cell(command.name + " " + command.usage) + "` | " +
                     Cell(command.summary) + " |");
    }
    for (const ListedCommand& member : members) {
      rows.push_back("| `ardeno " + Cell(command.name + " " + member.name + " " + member.usage) +
                     "` | " + Cell(member.summary) + " |");
    }
  }
  return rows;
}

// The rows of the table headed "| command | what it does |".
std::vector<std::string> RowsOfTheReadme() {
  std::ifstream readme(ARDENO_SOURCE_DIR "/README.md");
  std::vector<std::string> rows;
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "| command | what it does |") {
      inTable = true;
    } else if (inTable && !line.starts_with("|")) {
      break;
    } else if (inTable && line != "|---|---|") {
      rows.push_back(line);
    }
  }
  return rows;
}

TEST(ReadmeCommandsTest, TheTableHasEachCommandWithItsUsageAndSummaryInOrder) {
  const std::vector<std::string> entries = RowsOfTheEntries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(RowsOfTheReadme(), entries);
}

}  // namespace
}  // namespace ardeno::testing
