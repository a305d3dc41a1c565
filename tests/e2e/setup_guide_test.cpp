// docs/setting-up-a-study.md stays true: its study script and protocol
// document, taken from the page, go through the steps it describes, from an
// empty folder to an upload that `ardeno results` shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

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
  fs::create_directories(study / "Backup");
  CopyPrograms(study);
  {
    std::ofstream settings(study / "ArdenoSync.conf");
    settings << "database_password = Choose-a-long-passphrase-7\n";
  }
  fs::permissions(study / "ArdenoSync.conf", fs::perms::owner_read | fs::perms::owner_write);
  std::ofstream(root.path() / "study.sql") << script;
  std::ofstream(study / "Backup" / "Sleep diary.tqv") << protocol;

  ProcessOptions options;
  options.environment = ProgramEnvironment();
  options.workingDirectory = root.path().string();
  const auto step = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), (study / "ardeno").string());
    const ProcessResult run = RunProcess(arguments, options);
    EXPECT_EQ(run.exitStatus, 0) << arguments[1] << "\n" << run.out << run.err;
    return run;
  };
  step({"studydb", "init", (study / "ARDENO.cldf").string()});
  step({"studydb", "load", (study / "ARDENO.cldf").string(), "study.sql"});
  EXPECT_EQ(step({"studydb", "zone", (study / "ARDENO.cldf").string(), "S001"}).out.substr(0, 43),
            "S001: Europe/Berlin, set by the study team ");
  step({"studydb", "zone", (study / "ARDENO.cldf").string(), "S002", "America/New_York"});
  step({"check", study.string()});
  step({"handheld", "init", handheld.string(), "--user", "S001"});
  step({"handheld", "setting", handheld.string(), "Personalization-Tqvs", "USER", "S001"});
  step({"check", study.string(), handheld.string()});
  const ProcessResult first = step({"hotsync", handheld.string()});
  EXPECT_NE(first.err.find("nothing left on the handheld; new protocol loaded"),
            std::string::npos)
      << first.err;
  step({"handheld", "diary", handheld.string(), "--days", "3"});
  step({"hotsync", handheld.string()});
  const ProcessResult results = step({"results", study.string()});
  EXPECT_NE(results.out.find("\r\nS001,Morning,"), std::string::npos) << results.out;
  step({"report", study.string(), "--out", "report.html"});
  EXPECT_TRUE(fs::exists(root.path() / "report.html"));
}

}  // namespace
}  // namespace ardeno::testing
