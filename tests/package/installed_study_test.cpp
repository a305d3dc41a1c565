// A study run by the programs of an installation (cmake --install), kept in a
// folder of its own: set up with ardeno init and the installed sample's
// workbook built with ardeno study build, as the README's steps go, run
// with ardeno hotsync --study and checked, while nothing is ever written
// beside the installed programs, not even by a run that names no study folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/package/unpacked_package.h"

namespace ardeno::package_testing {
namespace {

namespace fs = std::filesystem;

// Gives paths relative to the folder, directories included, as a sorted set, so two snapshots
// compare equal whatever order the iterator walks in. It holds names, not contents.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(fs::relative(entry.path(), folder).string());
  }
  return names;
}

// Each test gets its own installation under prefix_, with the study and the handheld as siblings
// of it under work_. Keeping them outside prefix_ is what lets a test compare the whole installed
// tree before and after.
class InstalledStudyTest : public ::testing::Test {
 protected:
  // Installs from the build folder into prefix_. A failed ASSERT in SetUp makes GoogleTest skip
  // the test body, so no test runs against a half-made installation.
  void SetUp() override {
    const testing::ProcessResult installed = testing::RunProcess(
        {ARDENO_CMAKE, "--install", ARDENO_BUILD_DIR, "--prefix", prefix_.string()});
    ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;
    // The snapshot has to come after the install and before the first program runs; whatever
    // differs later was then added or removed by the programs under test.
    programs_ = NamesIn(prefix_);
  }

  // Runs the installed ardeno by its full path under prefix_, with work_ as the folder handed to
  // Run and the same two environment settings for each call. A test that needs another environment
  // calls package_.Run itself.
  testing::ProcessResult Ardeno(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {(prefix_ / "bin" / "ardeno").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return package_.Run(argv, work_, {{"ARDENO_ANSWERS", "yes,yes,yes"}, {"TZ", "UTC0"}});
  }

  // The sample study in a new study folder, and a handheld of its participant.
  void SetUpStudy() {
    // The order matters: the study folder must exist before the workbook is built into it, and the
    // handheld before its setting is written. A failed ASSERT leaves only this helper, not the
    // test that called it.
    ASSERT_EQ(Ardeno({"init", study_.string()}).exitStatus, 0);
    const fs::path workbook = work_ / "mood-study-workbook";
    // The workbook is copied out of the installation first, so the build works on a folder outside
    // prefix_ and anything it leaves beside the workbook cannot disturb the name comparison.
    fs::copy(prefix_ / "share" / "ardeno" / "study", workbook, fs::copy_options::recursive);
    const auto built = Ardeno({"study", "build", study_.string(), workbook.string()});
    ASSERT_EQ(built.exitStatus, 0) << built.err;
    ASSERT_EQ(Ardeno({"handheld", "init", handheld_.string(), "--user", "P101"}).exitStatus, 0);
    // The USER setting carries the same P101 that the handheld was created with.
    ASSERT_EQ(Ardeno({"handheld", "setting", handheld_.string(), "Personalization-Tqvs", "USER",
                      "P101"})
                  .exitStatus,
              0);
  }

  // Members are initialised in the order they are declared: package_ makes work_, and work_ is the
  // base of the three paths after it, so these lines cannot be reordered freely.
  const UnpackedPackage& package_ = UnpackedPackage::Get();
  const fs::path work_ = package_.NewWorkFolder("installed-study");
  const fs::path prefix_ = work_ / "prefix";
  const fs::path study_ = work_ / "mood-study";
  const fs::path handheld_ = work_ / "P101";
  std::set<std::string> programs_;
};

TEST_F(InstalledStudyTest, RunsAStudyKeptApartAndWritesNothingBesideThePrograms) {
  SetUpStudy();
  const auto synced = Ardeno({"hotsync", "--study", study_.string(), handheld_.string()});
  EXPECT_EQ(synced.exitStatus, 0) << synced.out << synced.err;
  EXPECT_NE(synced.err.find("HotSync succeeded"), std::string::npos) << synced.err;
  EXPECT_NE(synced.out.find("Downloaded New Ardeno Protocol"), std::string::npos) << synced.out;

  const auto checked = Ardeno({"check", study_.string(), handheld_.string()});
  EXPECT_EQ(checked.exitStatus, 0) << checked.out;
  // The expected path is built from prefix_, so the check passes only if the conduit reported is
  // the one of this installation and not another one on the machine.
  EXPECT_NE(checked.out.find("the conduit " + (prefix_ / "bin" / "ardenosync").string() +
                             " is there: the installed one, with ardeno hotsync --study"),
            std::string::npos)
      << checked.out;
  // ARDENO_VERSION is joined to its neighbours as adjacent string literals, so the macro has to
  // expand to a quoted string.
  EXPECT_NE(checked.out.find("the conduit's version (ardenosync " ARDENO_VERSION ")"),
            std::string::npos)
      << checked.out;
  // Equality of the sets works both ways: a file added beside the programs fails it, and so does
  // an installed file that has gone.
  EXPECT_EQ(NamesIn(prefix_), programs_);
}

TEST_F(InstalledStudyTest, WithoutAStudyFolderTheInstalledProgramsRefuseAndWriteNothing) {
  SetUpStudy();
  const fs::path bin = prefix_ / "bin";
  // Same handheld as in the successful run, but without --study: the manager ends with 1 and its
  // message has to name both the bin folder and the command to use instead.
  const auto manager = Ardeno({"hotsync", handheld_.string()});
  EXPECT_EQ(manager.exitStatus, 1);
  EXPECT_NE(manager.err.find("No study folder was named, and " + bin.string() +
                             " holds the installed programs"),
            std::string::npos)
      << manager.err;
  EXPECT_NE(manager.err.find("ardeno hotsync --study STUDYFOLDER HANDHELD"), std::string::npos);
  // The conduit itself refuses, whichever manager started it.
  const auto conduit =
      Ardeno({"hotsync", handheld_.string(), "--", (bin / "ardenosync").string()});
  // Here the conduit is named explicitly after the two dashes, and the expected status is 5, which
  // sets this refusal apart from the manager's own 1 above.
  EXPECT_EQ(conduit.exitStatus, 5) << conduit.err;
  EXPECT_NE(conduit.err.find("no study folder"), std::string::npos) << conduit.err;

  // The check command is given the bin folder in the place of a study folder and must report it as
  // a failure.
  const auto checked = Ardeno({"check", bin.string()});
  EXPECT_EQ(checked.exitStatus, 1);
  EXPECT_NE(checked.out.find("[FAIL] " + bin.string() + " is a study folder"), std::string::npos)
      << checked.out;
  EXPECT_EQ(NamesIn(prefix_), programs_);
}

TEST_F(InstalledStudyTest, InitTakesOnlyANewOrEmptyFolderAndKeepsItPrivate) {
  ASSERT_EQ(Ardeno({"init", study_.string()}).exitStatus, 0);
  // The mask keeps the set-user, set-group and sticky bits along with the nine permission bits, so
  // comparing with 0700 also demands that none of those three is set.
  const auto mode = [](const fs::path& path) {
    return static_cast<unsigned>(fs::status(path).permissions() & fs::perms::mask);
  };
  EXPECT_EQ(mode(study_), 0700u);
  EXPECT_EQ(mode(study_ / "ArdenoSync.conf"), 0600u);
  EXPECT_EQ(mode(study_ / "ARDENO.cldf"), 0600u);
  EXPECT_TRUE(fs::is_directory(study_ / "Backup"));
  // The first init has just filled the folder, so repeating the same command is the case of a
  // folder that is not empty.
  const auto again = Ardeno({"init", study_.string()});
  EXPECT_EQ(again.exitStatus, 1);
  EXPECT_NE(again.err.find("is not empty"), std::string::npos) << again.err;
  // The password is the folder's own, not the built-in default of the README.
  const auto opened = Ardeno({"studydb", "sql", (study_ / "ARDENO.cldf").string(),
                              "SELECT COUNT(*) FROM tbl_Participant"});
  EXPECT_EQ(opened.exitStatus, 0) << opened.err;
  // Called through package_.Run because the helper's environment is fixed and this call has to set
  // the password variable. SELECT 1 names no table, so a missing table cannot be the reason it
  // fails.
  const auto withDefault = package_.Run(
      {(prefix_ / "bin" / "ardeno").string(), "studydb", "sql", (study_ / "ARDENO.cldf").string(),
       "SELECT 1"},
      work_, {{"ARDENO_DATABASE_PASSWORD", "velocity?otter"}});
  EXPECT_NE(withDefault.exitStatus, 0);
}

}  // namespace
}  // namespace ardeno::package_testing
