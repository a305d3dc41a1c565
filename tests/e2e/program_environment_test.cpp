// The environment of the tests' runs leaves out every ARDENO_ variable the
// programs read, so that a new one cannot let a caller's setting leak in.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "tests/support/handheld_fixture.h"
#include "tests/support/program_folder.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

// Each "ARDENO_..." written in the programs' sources.
std::set<std::string> VariablesInSources() {
  std::set<std::string> variables;
  const std::regex quoted("\"(ARDENO_[A-Z_]+)\"");
  for (const char* folder : {"platform", "vocabulary", "logs", "handheld", "studydb", "session",
                             "transform", "upload", "sync", "tools", "utility_component"}) {
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(ARDENO_SOURCE_DIR) / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h" && extension != ".c") continue;
      const std::string text = ReadFileText(entry.path());
      for (std::sregex_iterator found(text.begin(), text.end(), quoted), end; found != end;
           ++found) {
        variables.insert((*found)[1].str());
      }
    }
  }
  return variables;
}

TEST(ProgramEnvironmentTest, RemovesEveryArdenoVariableTheProgramsRead) {
  const std::set<std::string> variables = VariablesInSources();
  ASSERT_TRUE(variables.contains("ARDENO_DATABASE_URL"));
  const auto environment = ProgramEnvironment();
  for (const std::string& variable : variables) {
    const auto entry = environment.find(variable);
    EXPECT_TRUE(entry != environment.end() && !entry->second) << variable;
  }
}

}  // namespace
}  // namespace ardeno::testing
