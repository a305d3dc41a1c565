// The manual pages in the package: one for each program and each ardeno
// command, shown by man without a warning, and saying what the unpacked
// programs' --help says.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/package/unpacked_package.h"

namespace ardeno::package_testing {
namespace {

namespace fs = std::filesystem;

// The text without blanks, line breaks and hyphens, which filling, justifying
// and hyphenating a page add and move.
std::string Squeezed(const std::string& text) {
  std::string squeezed;
  for (const char c : text) {
    if (c != ' ' && c != '\n' && c != '\t' && c != '-') squeezed += c;
  }
  return squeezed;
}

class ManualPagesTest : public ::testing::Test {
 protected:
  std::string Help(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> withHelp = arguments;
    withHelp.push_back("--help");
    const auto run = package_.RunProgram(program, withHelp, work_);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
  }

  // The names listed under "commands:" in a help text.
  static std::vector<std::string> ListedCommands(const std::string& help) {
    std::vector<std::string> names;
    std::istringstream lines(help.substr(help.find("\ncommands:\n")));
    for (std::string line; std::getline(lines, line);) {
      if (line.size() > 2 && line.starts_with("  ") && line[2] != ' ') {
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
      }
    }
    return names;
  }

  // Each page with the help texts it must carry.
  std::vector<std::pair<std::string, std::vector<std::string>>> Pages() {
    std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
        {"ardeno", {Help("ardeno", {})}}, {"ardenosync", {Help("ardenosync", {})}}};
    for (const std::string& command : ListedCommands(Help("ardeno", {}))) {
      const std::string help = Help("ardeno", {command});
      std::vector<std::string> texts = {help};
      if (help.find("\ncommands:\n") != std::string::npos) {
        for (const std::string& member : ListedCommands(help)) {
          texts.push_back(Help("ardeno", {command, member}));
        }
      }
      pages.emplace_back("ardeno-" + command, texts);
    }
    return pages;
  }

  const UnpackedPackage& package_ = UnpackedPackage::Get();
  const fs::path work_ = package_.NewWorkFolder("man");
  const fs::path pageFolder_ = package_.root() / ARDENO_PACKAGE_MANDIR;
};

TEST_F(ManualPagesTest, OneForEachProgramAndEachArdenoCommand) {
  std::set<std::string> expected;
  for (const auto& [page, texts] : Pages()) expected.insert(page + ".1.gz");
  EXPECT_GE(expected.size(), 9u);
  std::set<std::string> present;
  for (const fs::directory_entry& entry : fs::directory_iterator(pageFolder_)) {
    present.insert(entry.path().filename().string());
  }
  EXPECT_EQ(present, expected);
}

TEST_F(ManualPagesTest, ManShowsEachWithoutWarningsAndWithTheWholeHelp) {
  for (const auto& [page, texts] : Pages()) {
    SCOPED_TRACE(page);
    const auto shown = package_.Run(
        {"man", "--warnings=all", "-l", (pageFolder_ / (page + ".1.gz")).string()}, work_,
        {{"MANWIDTH", "250"}, {"LC_ALL", "C"}, {"MAN_KEEP_FORMATTING", ""}});
    EXPECT_EQ(shown.exitStatus, 0);
    EXPECT_EQ(shown.err, "") << "warnings";
    EXPECT_NE(shown.out.find("NAME\n       " + page + " - "), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("SEE ALSO"), std::string::npos);
    // Each help line of substance is in the page; headings become the page's own.
    const std::string squeezedPage = Squeezed(shown.out);
    for (const std::string& text : texts) {
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);) {
        const bool heading = !line.starts_with(" ") && line.ends_with(":");
        const std::string wanted = Squeezed(line.starts_with("usage:") ? line.substr(6) : line);
        if (heading || wanted.size() < 10) continue;
        EXPECT_NE(squeezedPage.find(wanted), std::string::npos) << line;
      }
    }
  }
}

// Each environment entry is a paragraph of its own, the usage a line of its own,
// and every page says where the installed guides and the sample study are.
TEST_F(ManualPagesTest, EntriesAndUsageStandApartAndTheInstalledFilesAreNamed) {
  const auto show = [&](const std::string& page) {
    return package_
        .Run({"man", "-l", (pageFolder_ / (page + ".1.gz")).string()}, work_,
             {{"MANWIDTH", "100"}, {"LC_ALL", "C"}, {"MAN_KEEP_FORMATTING", ""}})
        .out;
  };
  const std::string hotsync = show("ardeno-hotsync");
  for (const char* variable : {"ARDENO_PROGRESS_FILE", "ARDENO_HANDHELD", "ARDENO_STUDY_FOLDER",
                               "ARDENO_OUTCOME_FILE"}) {
    EXPECT_NE(hotsync.find(std::string("\n       ") + variable + "\n              "),
              std::string::npos)
        << variable << "\n" << hotsync;
  }
  EXPECT_NE(show("ardenosync").find("usage: ardenosync\n\n"), std::string::npos);
  for (const std::string page : {"ardeno", "ardenosync", "ardeno-init", "ardeno-results"}) {
    const std::string shown = show(page);
    EXPECT_NE(shown.find("/usr/share/doc/ardenosync/"), std::string::npos) << page;
    EXPECT_NE(shown.find("/usr/share/ardeno/"), std::string::npos) << page;
  }
}

}  // namespace
}  // namespace ardeno::package_testing
