// The example client in C, run as its own program inside a HotSync session:
// it registers the library, creates the class through the registry by its
// programmatic identifier, uses it and releases it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/component/component_fixture.h"

namespace ardeno::component_testing {
namespace {

// Starts the client as a child process and judges it by its exit status, its printed lines and the
// databases left in the session folder. RunExampleClient collects status and standard output in a
// ClientRun. The child inherits the environment set by the fixture, so it registers in the test's
// own registry file.
struct ClientRun {
  int status = -1;
  std::string out;
};

ClientRun RunExampleClient(const std::vector<std::string>& arguments) {
  std::string command = ARDENO_BIN_DIR "/solvane_example_client";
  // Single quotes keep spaces and shell characters literal; an argument must not contain a single
  // quote itself.
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  ClientRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  // Read to the end before pclose, since closing the pipe early could kill a client that is still
  // printing.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    run.out.append(buffer, got);
  }
  const int status = pclose(pipe);
  // A client ended by a signal has no exit code and is reported as -1, which no normal exit gives.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class ExampleClientTest : public ComponentTest {};

TEST_F(ExampleClientTest, RunsEndToEndThroughTheRegistry) {
  // The second round meets the database left by the first, so dbexist turns to True while the
  // other lines stay the same.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const ClientRun run = RunExampleClient({});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Registered "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(round == 1 ? "dbexist(SolvaneExample) = False"
                                      : "dbexist(SolvaneExample) = True"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("CreateDB(SolvaneExample, 2, Tqvs) = True"), std::string::npos)
        << run.out;
    // Percent-encoded: %3C is <, %3E is >, %2F is / and %22 is a double quote, so
    // %3CF1%3EHello%3C%2FF1%3E reads <F1>Hello</F1>.
    EXPECT_NE(run.out.find("PalmDB2XML(SolvaneExample, 2) = %3Ctable name %3D%22SolvaneExample"
                           "%22%3E%3CR%3E%3CF1%3EHello%3C%2FF1%3E%3CF2%3EWorld%3C%2FF2%3E"
                           "%3C%2FR%3E%3C%2Ftable%3E"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Released; the library may be unloaded"), std::string::npos) << run.out;
  }
  EXPECT_NE(testing::ReadFileText(registryFile()).find("[ProgID\\SolvaneUtility.CSolvaneUtil]"),
            std::string::npos);
  ASSERT_TRUE(handheld_.HasDatabase("SolvaneExample"));
  // Two rounds leave one record, not two.
  EXPECT_EQ(handheld_.Load("SolvaneExample")->records.size(), 1u);
}

TEST_F(ExampleClientTest, FailsWithoutAHotSync) {
  handheld_.EndSession();
  const ClientRun run = RunExampleClient({Library().path});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(handheld_.HasDatabase("SolvaneExample"));
}

}  // namespace
}  // namespace ardeno::component_testing
