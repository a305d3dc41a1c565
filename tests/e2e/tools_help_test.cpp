// ardeno --version, and the --help of the study team's commands: options,
// environment, exit statuses and an example each.
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/process_runner.h"

namespace ardeno::testing {
namespace {

// Puts the path of the built program in front of the arguments, because RunProcess takes the whole
// argument vector with the program as element 0: Ardeno({"--version"}) runs two elements. The
// vector is a copy, so the insert leaves the caller's list alone.
ProcessResult Ardeno(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), BuiltProgram("ardeno"));
  return RunProcess(arguments);
}

TEST(ToolsHelpTest, VersionIsOneLine) {
  const ProcessResult run = Ardeno({"--version"});
  EXPECT_EQ(run.exitStatus, 0);
  // regex_match has to cover the whole output, so "ardeno 1.2.3\n" passes while a second line, a
  // missing newline or a suffix after the third number fails.
  EXPECT_TRUE(std::regex_match(run.out, std::regex("ardeno [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.out;
  EXPECT_NE(Ardeno({"--help"}).out.find("ardeno --version"), std::string::npos);
}

TEST(ToolsHelpTest, EachCommandExplainsItselfWithExitStatusAndExample) {
  const struct {
    std::vector<std::string> command;
    const char* mentions;
  } cases[] = {
      {{"hotsync"}, "ARDENO_DIALOG_LOG"},
      {{"check"}, "ARDENO_DATABASE_PASSWORD"},
      {{"results"}, "--wide"},
      {{"report"}, "--remind-after"},
      {{"studydb", "init"}, "chmod 600"},
      {{"studydb", "sql"}, "\\N for Null"},
      {{"studydb", "load"}, "one transaction"},
      {{"studydb", "rekey"}, "--new-password-file"},
      {{"handheld", "show"}, "Session-Tqvs"},
      {{"handheld", "setting"}, "USER in\nPersonalization-Tqvs"},
      {{"handheld", "diary"}, "--seed"},
      {{"demo"}, "P101"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.command;
    arguments.push_back("--help");
    const ProcessResult run = Ardeno(arguments);
    // Only the first word is traced, so the four studydb rows share one trace and are told apart
    // by the help text printed with a failure.
    SCOPED_TRACE(arguments[0]);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.out.find("Exit status: 0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Example"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.mentions), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace ardeno::testing
