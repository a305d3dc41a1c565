// The unpacked programs run alone, from an empty folder, with neither the
// source tree nor the build folder within reach: their version, the demo on
// both kinds of study database, and the example client built against the
// unpacked header and run with the unpacked library.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "tests/package/unpacked_package.h"
#include "tests/support/program_folder.h"
#include "tests/support/scratch_server_database.h"

namespace ardeno::package_testing {
namespace {

namespace fs = std::filesystem;

// The tests share one unpacked package through package_ and keep apart by asking it for a work
// folder of their own. Each runs a program there and judges it from outside: exit status, printed
// text and the files left in the folder. A failed expectation prints the program's own output,
// which is the only clue to what went wrong inside it.
class UnpackedProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the namespace the tests still run, with weaker proof: a program that reads from the
    // source tree by mistake could pass, so the log has to say so.
    if (!package_.hidesTrees()) {
      std::cout << "no private mount namespace here: the source tree and the build folder stay "
                   "visible, though the programs are run from outside them\n";
    }
  }
  const UnpackedPackage& package_ = UnpackedPackage::Get();
};

TEST_F(UnpackedProgramsTest, PrintTheVersionOfThePackage) {
  for (const std::string program : {"ardeno", "ardenosync"}) {
    SCOPED_TRACE(program);
    const auto run = package_.RunProgram(program, {"--version"}, package_.NewWorkFolder("version"));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The whole output is compared, so one extra line or a version other than the one compiled
    // into this test fails.
    EXPECT_EQ(run.out, program + " " ARDENO_VERSION "\n");
  }
}

TEST_F(UnpackedProgramsTest, TheDemoRunsFromAnEmptyFolder) {
  const fs::path work = package_.NewWorkFolder("demo");
  const auto run = package_.RunProgram("ardeno", {"demo"}, work);
  ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("of the week are in the study database, once"), std::string::npos)
      << run.out;
  // This file is what tells the two demo runs apart: it is present here and must be absent after
  // the run with --server.
  EXPECT_TRUE(fs::exists(work / "ardeno-demo" / "program" / "ARDENO.2.0.0.5.cldf"));
}

TEST_F(UnpackedProgramsTest, TheDemoRunsOnItsOwnServerFoundBesideTheProgram) {
  if (!testing::TestServerAddress()) {
    GTEST_SKIP() << "no PostgreSQL server here (the test command installs and provides one)";
  }
  const fs::path work = package_.NewWorkFolder("demo-server");
  const auto run = package_.RunProgram("ardeno", {"demo", "--server"}, work);
  ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("of the week are in the study database, once"), std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(work / "ardeno-demo" / "program" / "ARDENO.2.0.0.5.cldf"));
  EXPECT_FALSE(fs::exists(work / "ardeno-demo" / "server")) << "the server is stopped and removed";
}

TEST_F(UnpackedProgramsTest, AProgramCutOffFromItsDataFolderSaysWhatIsMissing) {
  const fs::path work = package_.NewWorkFolder("alone");
  fs::create_directories(work / "bin");
  // Only the programs are copied. The data folder is looked for beside bin, so work/bin/ardeno
  // looks in work/share/ardeno, which does not exist, and the error must name that path.
  testing::CopyPrograms(work / "bin", package_.root() / ARDENO_PACKAGE_BINDIR);
  const auto run = package_.Run({(work / "bin" / "ardeno").string(), "demo", "--server"}, work);
  EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("cannot find pg-test-cluster.sh in " + (work / "share" / "ardeno").string()),
            std::string::npos)
      << run.err;
}

TEST_F(UnpackedProgramsTest, TheExampleClientBuildsAgainstTheUnpackedHeaderAndLibrary) {
  const fs::path work = package_.NewWorkFolder("client");
  const fs::path example = package_.root() / ARDENO_PACKAGE_DOCDIR / "example";
  // The relative output name lands in work because the compiler runs there. The library is not
  // linked: the client gets its path as an argument when it runs, and -Werror turns a warning into
  // a failed build.
  const auto build = package_.Run(
      {"cc", "-Wall", "-Wextra", "-Werror",
       "-I" + (package_.root() / ARDENO_PACKAGE_INCLUDEDIR).string(),
       (example / "example_client.c").string(), (example / "solvane_client.c").string(), "-ldl",
       "-o", "example_client"},
      work);
  ASSERT_EQ(build.exitStatus, 0) << build.out << build.err;

  // The sync below names the same relative folder, so this must come first and run in the same
  // work folder.
  ASSERT_EQ(package_.RunProgram("ardeno", {"handheld", "init", "handheld", "--user", "P001"}, work)
                .exitStatus,
            0);
  const fs::path library = package_.root() / ARDENO_PACKAGE_LIBDIR / "libSolvaneUtility.so";
  // What follows the -- is the client's command line, which ardeno starts as part of the HotSync.
  const auto run = package_.RunProgram(
      "ardeno", {"hotsync", "handheld", "--", (work / "example_client").string(), library.string()},
      work);
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  // Both streams are joined, so the checks hold whichever one a line was printed to.
  const std::string printed = run.out + run.err;
  EXPECT_NE(printed.find("Registered " + library.string()), std::string::npos) << printed;
  EXPECT_NE(printed.find("CreateDB(SolvaneExample, 2, Tqvs) = True"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Released; the library may be unloaded"), std::string::npos) << printed;
}

}  // namespace
}  // namespace ardeno::package_testing
