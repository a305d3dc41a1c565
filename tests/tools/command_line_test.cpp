// The command-line kit of the ardeno commands: options and switches, whole
// numbers, and the usage errors for a wrong command line.
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace ardeno::tools {
namespace {

// Checks how a command line is split into positional arguments, options with values and flags, how
// a switch is taken out of an argument list, and how a bounded whole number is read. Parse fixes
// one set of known names for the parsing tests. Wrong input must end in a UsageError whose
// complete message is compared. The number tests fill ParsedArguments by hand, so they do not
// depend on the parser.
ParsedArguments Parse(const Arguments& arguments) {
  return ParseArguments(arguments, {"--user", "--days"}, {"--wide"});
}

// An option's value may be the next argument or follow an equals sign. A lone "-" counts as
// positional, and after "--" nothing is interpreted, so the unknown "--x" passes through.
TEST(ParseArgumentsTest, SeparatesPositionalArgumentsOptionsAndFlags) {
  const ParsedArguments parsed =
      Parse({"folder", "--user", "Ann", "--wide", "--days=3", "-", "more", "--", "--x", "y"});
  EXPECT_EQ(parsed.positional, (std::vector<std::string>{"folder", "-", "more"}));
  EXPECT_EQ(parsed.options, (std::map<std::string, std::string>{{"--user", "Ann"}, {"--days", "3"}}));
  EXPECT_EQ(parsed.flags, (std::set<std::string>{"--wide"}));
  EXPECT_TRUE(parsed.hasSeparator);
  EXPECT_EQ(parsed.afterSeparator, (std::vector<std::string>{"--x", "y"}));
}

// An option that needs a value takes the next argument whatever it looks like, so "--wide" becomes
// the user here and sets no flag. "--days=" gives an empty value, which differs from a missing
// one.
TEST(ParseArgumentsTest, ValueMayLookLikeAnOptionOrBeEmpty) {
  const ParsedArguments parsed = Parse({"--user", "--wide", "--days="});
  EXPECT_EQ(parsed.options.at("--user"), "--wide");
  EXPECT_EQ(parsed.options.at("--days"), "");
  EXPECT_TRUE(parsed.flags.empty());
  EXPECT_FALSE(parsed.hasSeparator);
}

// The message names the part before the equals sign, so "--colour=red" is reported as "--colour".
// A flag given a value is refused as unknown, because it is not among the options that take one.
TEST(ParseArgumentsTest, WrongCommandLinesAreUsageErrors) {
  struct Case {
    Arguments arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--colour"}, "unknown option --colour"},
      {{"folder", "--colour=red"}, "unknown option --colour"},
      {{"--wide=yes"}, "unknown option --wide"},
      {{"-u", "Ann"}, "unknown option -u"},
      {{"folder", "--user"}, "option --user needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      Parse(c.arguments);
      // Reached when Parse returns normally; without it a wrong command line that is accepted
      // would pass the test unnoticed.
      ADD_FAILURE() << "no usage error";
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// The switch must match the whole argument, so "--no-wait=1" stays in the list and does not count
// as present.
TEST(TakeSwitchTest, TakesEveryOccurrenceAndLeavesTheRestInOrder) {
  struct Case {
    Arguments arguments;
    bool present;
    Arguments rest;
  };
  const Case cases[] = {
      {{"dir", "--no-wait", "db"}, true, {"dir", "db"}},
      {{"--no-wait", "dir", "--no-wait"}, true, {"dir"}},
      {{"dir", "db"}, false, {"dir", "db"}},
      {{"dir", "--no-wait=1"}, false, {"dir", "--no-wait=1"}},
      {{}, false, {}},
  };
  for (const Case& c : cases) {
    // TakeSwitch edits the list it is given, so it works on a copy of the constant case.
    Arguments arguments = c.arguments;
    EXPECT_EQ(TakeSwitch(arguments, "--no-wait"), c.present);
    EXPECT_EQ(arguments, c.rest);
  }
}

// An absent option gives the default 28, while an empty one is an error. Both ends of the range
// are allowed: 1 and 366 pass, 0 and 367 do not. Digits alone are accepted, so a sign, a blank or
// a trailing letter fails, and "07" reads as 7. A number too long for the type gives the same
// message as one out of range.
TEST(NumberOptionTest, ReadsAPlainWholeNumberWithinItsRange) {
  struct Case {
    std::optional<std::string> given;
    std::optional<int> expected;  // none: a usage error
  };
  const Case cases[] = {
      {std::nullopt, 28}, {"1", 1},       {"366", 366},  {"07", 7},    {"0", std::nullopt},
      {"367", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt}, {"5x", std::nullopt},
      {"x5", std::nullopt},  {" 5", std::nullopt}, {"+5", std::nullopt}, {"2.5", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.value_or("(absent)"));
    ParsedArguments parsed;
    if (c.given) parsed.options["--days"] = *c.given;
    if (c.expected) {
      EXPECT_EQ(NumberOption(parsed, "--days", 28, 1, 366), *c.expected);
      continue;
    }
    try {
      NumberOption(parsed, "--days", 28, 1, 366);
      ADD_FAILURE() << "no usage error";
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), "--days takes a whole number from 1 to 366");
    }
  }
}

TEST(NumberOptionTest, CoversTheWholeRangeOfAnUnsignedType) {
  constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
  ParsedArguments parsed;
  parsed.options["--seed"] = "4294967295";
  EXPECT_EQ(NumberOption(parsed, "--seed", std::uint32_t{1}, std::uint32_t{0}, kMost), kMost);
  // One above the largest value. Wrapped to 32 bits it would become 0, which lies in the range, so
  // the overflow itself has to be noticed.
  parsed.options["--seed"] = "4294967296";
  EXPECT_THROW(NumberOption(parsed, "--seed", std::uint32_t{1}, std::uint32_t{0}, kMost),
               UsageError);
}

}  // namespace
}  // namespace ardeno::tools
