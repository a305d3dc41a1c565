// Joining the wings' command tables: commands keep the order of the tables,
// a group named by several wings gathers their members, a name given twice
// is refused.
#include "tools/command_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ardeno::tools {
namespace {

// Command tables made with Leaf and Group go through JoinedTables, and Names reduces the result to
// its order for comparison. A leaf carries a handler, while a group carries a null handler and its
// members. The tests check that a shared group is merged where it first appears and that a clash
// of names throws std::logic_error.
int Succeed(const Arguments&) { return 0; }

Command Leaf(const std::string& name) { return {name, "DIR", name + " it", "", Succeed}; }

Command Group(const std::string& name, std::vector<Command> members,
              const std::string& summary = "") {
  // Without a summary the usage is empty too, which gives a bare group that just adds members to
  // one described in another table.
  return {name, summary.empty() ? "" : "COMMAND ...", summary, "", nullptr, std::move(members)};
}

std::vector<std::string> Names(const CommandTable& table) {
  std::vector<std::string> names;
  for (const Command& command : table) names.push_back(command.name);
  return names;
}

TEST(JoinedTablesTest, KeepsTheOrderAndGathersAGroupsMembersFromEveryWing) {
  const CommandTable lower = {Leaf("sync"), Group("folder", {Leaf("ls")}, "look at a folder")};
  const CommandTable beside = {Group("folder", {Leaf("fill")})};
  const CommandTable higher = {Leaf("demo")};

  const CommandTable joined = JoinedTables({lower, beside, higher});
  EXPECT_EQ(Names(joined), (std::vector<std::string>{"sync", "folder", "demo"}));
  EXPECT_EQ(Names(joined[1].subcommands), (std::vector<std::string>{"ls", "fill"}));
  EXPECT_EQ(joined[1].usage, "COMMAND ...");
  EXPECT_EQ(joined[1].summary, "look at a folder");
  EXPECT_EQ(joined[1].subcommands[1].summary, "fill it");

  // Now the bare group comes first. It fixes the group's place and puts "fill" before "ls", but
  // the usage and summary must still be taken from the later table that has them.
  const CommandTable besideFirst = JoinedTables({beside, lower});
  EXPECT_EQ(Names(besideFirst), (std::vector<std::string>{"folder", "sync"}));
  EXPECT_EQ(Names(besideFirst[0].subcommands), (std::vector<std::string>{"fill", "ls"}));
  EXPECT_EQ(besideFirst[0].usage, "COMMAND ...");
  EXPECT_EQ(besideFirst[0].summary, "look at a folder");
}

TEST(JoinedTablesTest, ACommandNamedTwiceIsRefused) {
  const CommandTable one = {Leaf("sync"), Group("folder", {Leaf("ls")}, "look at a folder")};
  // Four ways to clash with the first table: the same leaf again, the same member inside the
  // shared group, a group named like a leaf, and a leaf named like a group.
  const CommandTable others[] = {{Leaf("sync")},
                                 {Group("folder", {Leaf("ls")})},
                                 {Group("sync", {Leaf("ls")})},
                                 {Leaf("folder")}};
  for (const CommandTable& other : others) {
    EXPECT_THROW(JoinedTables({one, other}), std::logic_error) << Names(other)[0];
  }
}

}  // namespace
}  // namespace ardeno::tools
