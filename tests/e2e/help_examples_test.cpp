// Every example of every page (`ardeno help COMMAND`, which become the manual
// pages) runs as written, in a fresh home, on the study folder ~/mood-study
// and the handheld ~/handhelds/P101 the pages name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/temporary_folder.h"
#include "tests/support/process_runner.h"
#include "tests/support/program_folder.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

struct Example {
  std::string page;  // "studydb rekey"
  std::string line;  // as the page gives it
};

// `ardeno help PAGE`, the page's words as arguments.
ProcessResult Help(const std::string& page) {
  std::vector<std::string> argv = {BuiltProgram("ardeno"), "help"};
  std::istringstream words(page);
  for (std::string word; words >> word;) argv.push_back(word);
  return RunProcess(argv);
}

// The command names of a command list (`ardeno --help`, `ardeno help GROUP`).
std::vector<std::string> ListedCommands(const std::string& list) {
  std::vector<std::string> names;
  const std::regex entry("\n  ([a-z][a-z-]*)[ \n]");
  for (std::sregex_iterator match(list.begin(), list.end(), entry), end; match != end; ++match) {
    names.push_back((*match)[1].str());
  }
  return names;
}

// The indented lines under "Example:" or "Examples:".
std::vector<std::string> ExampleLines(const std::string& help) {
  std::vector<std::string> lines;
  std::smatch heading;
  if (!std::regex_search(help, heading, std::regex("\nExamples?:\n"))) return lines;
  std::istringstream rest(heading.suffix().str());
  for (std::string line; std::getline(rest, line) && line.starts_with("  ");) {
    lines.push_back(line.substr(2));
  }
  return lines;
}

// Every page's examples in the order `ardeno --help` lists the pages.
std::vector<Example> EveryExample() {
  std::vector<Example> examples;
  const ProcessResult top = Help("");
  EXPECT_EQ(top.exitStatus, 0) << top.err;
  for (const std::string& command : ListedCommands(top.out)) {
    const ProcessResult help = Help(command);
    EXPECT_EQ(help.exitStatus, 0) << command << "\n" << help.err;
    std::vector<std::string> pages = {command};
    if (help.out.find("\ncommands:\n") != std::string::npos) {
      pages.clear();
      for (const std::string& member : ListedCommands(help.out)) {
        pages.push_back(command + " " + member);
      }
    }
    for (const std::string& page : pages) {
      const std::vector<std::string> lines = ExampleLines(Help(page).out);
      EXPECT_FALSE(lines.empty()) << "no example in ardeno help " << page;
      for (const std::string& line : lines) examples.push_back({page, line});
    }
  }
  return examples;
}

// Takes the examples of `page` out of `examples`, in their order.
std::vector<Example> TakePage(std::vector<Example>& examples, const std::string& page) {
  const auto taken = std::stable_partition(examples.begin(), examples.end(),
                                           [&](const Example& e) { return e.page != page; });
  std::vector<Example> pages(taken, examples.end());
  examples.erase(taken, examples.end());
  return pages;
}

class HelpExamplesTest : public ::testing::Test {
 protected:
  HelpExamplesTest() {
    options_.environment = ProgramEnvironment();
    options_.environment["HOME"] = home_.path().string();
    options_.environment["PATH"] =
        fs::path(BuiltProgram("ardeno")).parent_path().string() + ":/usr/bin:/bin";
    options_.environment["PW"] = "examples-own-password-1";
    options_.workingDirectory = home_.path().string();
  }

  // Runs a line as a user types it into bash, bounded in time; names the line
  // and the page it comes from when it fails.
  void Run(const std::string& line, const std::string& from) {
    const ProcessResult run =
        RunProcess({"/usr/bin/timeout", "180", "/bin/bash", "-c", line}, options_);
    EXPECT_EQ(run.exitStatus, 0) << from << ": " << line << "\n" << run.out << run.err;
  }

  platform::TemporaryFolder home_{"help-examples"};
  ProcessOptions options_;
};

TEST_F(HelpExamplesTest, EveryExampleOfEveryPageRunsAsWritten) {
  std::vector<Example> examples = EveryExample();
  ASSERT_GE(examples.size(), 20u);
  // Where one example needs another's result: the study folder first, then its
  // database loaded. studydb init makes by hand the study folder that init makes,
  // so it runs in a home of its own.
  std::vector<Example> first = TakePage(examples, "init");
  ASSERT_EQ(first.size(), 1u);
  const std::vector<Example> load = TakePage(examples, "studydb load");
  ASSERT_EQ(load.size(), 1u);
  first.push_back(load.front());
  const std::vector<Example> handMade = TakePage(examples, "studydb init");
  ASSERT_GE(handMade.size(), 2u);

  // What the examples presuppose: the installed sample (study.sql, the protocol
  // document, the workbook), P101's handheld with the protocol and a few days of diary uploaded,
  // and the files they name. The demo, last of all, makes ~/ardeno-demo its own.
  const fs::path samples = fs::path(ARDENO_SOURCE_DIR) / "samples";
  fs::copy_file(samples / "study.sql", home_.path() / "study.sql");
  fs::copy(samples / "study", home_.path() / "mood-study-workbook");
  const std::string prepare[] = {
      "cp \"" + (samples / "Backup" / "Mood and Sleep.tqv").string() + "\" ~/mood-study/Backup/",
      "ardeno handheld init ~/handhelds/P101 --user P101",
      "ardeno handheld setting ~/handhelds/P101 Personalization-Tqvs USER P101",
      "ardeno hotsync --study ~/mood-study ~/handhelds/P101",
      "ardeno handheld diary ~/handhelds/P101 --days 3",
      "ardeno hotsync --study ~/mood-study ~/handhelds/P101",
      "echo '<database><table name=\"Notes-Tqvs\" numfields=\"2\" action=\"create\" "
      "creatorid=\"Tqvs\"><R><F1>1</F1><F2>first note</F2></R></table></database>' > tables.xml",
      "echo examples-new-password-2 > new.pw",
  };
  const auto runExamples = [&](const std::vector<Example>& some) {
    for (const Example& example : some) Run(example.line, "ardeno help " + example.page);
  };
  runExamples(first);
  for (const std::string& line : prepare) Run(line, "preparing the examples");
  runExamples(examples);

  platform::TemporaryFolder otherHome("help-examples-by-hand");
  options_.environment["HOME"] = otherHome.path().string();
  options_.workingDirectory = otherHome.path().string();
  runExamples(handMade);
}

}  // namespace
}  // namespace ardeno::testing
