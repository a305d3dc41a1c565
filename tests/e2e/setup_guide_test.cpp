// docs/setting-up-a-study.md stays true: its commands, run as written with its
// study script and protocol document, lead from an empty folder to an upload
// that `ardeno results` shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_program_folder.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

std::string CodeBlock(const std::string& page, const std::string& language) {
  std::smatch match;
  const std::regex block("```" + language + "\\n([\\s\\S]*?)```");
  if (!std::regex_search(page, match, block)) return "";
  return match[1].str();
}

TEST(SetupGuideTest, TheGuideLeadsFromAnEmptyFolderToAFirstUpload) {
  const std::string page =
      ReadFileText(fs::path(ARDENO_SOURCE_DIR) / "docs" / "setting-up-a-study.md");
  const std::string script = CodeBlock(page, "sql");
  const std::string protocol = CodeBlock(page, "xml");
  ASSERT_FALSE(script.empty());
  ASSERT_FALSE(protocol.empty());

  TempProgramFolder root;
  const fs::path study = root.path() / "sleep-study";
  const fs::path handheld = root.path() / "handhelds" / "S001";
  std::ofstream(root.path() / "study.sql") << script;

  // The guide's commands, with the built programs standing for the installed
  // ones (they too keep their data folder beside them) and $HOME the test's.
  ProcessOptions options;
  options.environment = ProgramEnvironment();
  options.environment["HOME"] = root.path().string();
  options.environment["PATH"] = fs::path(BuiltProgram("ardeno")).parent_path().string() +
                                ":/usr/bin:/bin";
  options.environment["STUDY"] = study.string();
  options.environment["HH"] = handheld.string();
  options.workingDirectory = root.path().string();
  const auto shell = [&](const std::string& line) {
    const ProcessResult run = RunProcess({"/bin/bash", "-c", line}, options);
    EXPECT_EQ(run.exitStatus, 0) << line << "\n" << run.out << run.err;
    return run;
  };
  EXPECT_NE(page.find("\n    STUDY=$HOME/sleep-study\n    HH=$HOME/handhelds/S001\n"),
            std::string::npos);

  std::vector<std::string> commands;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("    ardeno ")) commands.push_back(line.substr(4));
  }
  ASSERT_GE(commands.size(), 14u);
  int hotSyncs = 0;
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    if (command.starts_with("ardeno check")) {
      // The guide saves its protocol document before it checks.
      fs::create_directories(study / "Backup");
      std::ofstream(study / "Backup" / "Sleep diary.tqv") << protocol;
    }
    const ProcessResult run = shell(command);
    if (command.starts_with("ardeno studydb load")) {
      EXPECT_EQ(shell("ardeno studydb zone \"$STUDY/ARDENO.cldf\" S001").out.substr(0, 43),
                "S001: Europe/Berlin, set by the study team ");
    }
    if (command.starts_with("ardeno hotsync") && ++hotSyncs == 1) {
      EXPECT_NE(run.err.find("nothing left on the handheld; new protocol loaded"),
                std::string::npos)
          << run.err;
    }
  }
  EXPECT_EQ(hotSyncs, 2);
  EXPECT_NE(ReadFileText(root.path() / "answers.csv").find("\r\nS001,Morning,"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(root.path() / "report.html"));
  EXPECT_EQ(fs::status(study).permissions() & fs::perms::mask, fs::perms::owner_all);
  // The programs' own folder got nothing of the study.
  EXPECT_FALSE(fs::exists(fs::path(BuiltProgram("ardeno")).parent_path() / "Hotsync.txt"));
}

}  // namespace
}  // namespace ardeno::testing
