// What ardeno and the conduit write in the handheld folder and the program
// folder: never through a symbolic link, and private to the owner when new.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/hotsync_fixture.h"

namespace ardeno::testing {
namespace {

constexpr const char* kOutsideText = "outside the folders; must stay as it is\n";

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

class FolderWritesTest : public EitherHotSyncTest {
 protected:
  // A file outside both folders and a link to it named `name` in `folder`,
  // in place of the file of that name.
  fs::path PlantLink(const fs::path& folder, const std::string& name) {
    const fs::path target = outside_.path() / (name + ".target");
    std::ofstream(target) << kOutsideText;
    fs::remove(folder / name);
    fs::create_symlink(target, folder / name);
    return target;
  }
  void PrepareUpload() {
    SetUser(kCode);
    AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
    AddDiaries(handheld(), "Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "", "Q-M"}});
  }

 private:
  TemporaryHandheld outside_;
};
ARDENO_ON_BOTH_SERVER_KINDS(FolderWritesTest);

TEST_P(FolderWritesTest, ALinkInTheHandheldFolderIsRefusedAndItsTargetUntouched) {
  struct Case {
    const char* link;
    // The conduit got as far as the study database (sessions stay stored); the
    // store lock is taken as the HotSync takes the folder, before any conduit runs.
    bool uploaded;
  };
  PrepareUpload();
  for (const Case& c : {Case{".writer.lock", false}, Case{"sync.log", false},
                        Case{".palm-store.lock", false}, Case{"last-hotsync.txt", true}}) {
    SCOPED_TRACE(c.link);
    const fs::path target = PlantLink(handheld(), c.link);
    const ProcessResult hotsync = HotSync();
    EXPECT_EQ(ReadFileText(target), kOutsideText);
    EXPECT_NE(hotsync.exitStatus, 0);
    EXPECT_NE(hotsync.err.find((handheld() / c.link).string() + ": it is a symbolic link"),
              std::string::npos)
        << hotsync.err;
    EXPECT_EQ(Sessions().size(), c.uploaded ? 1u : 0u);

    const ProcessResult setting = Ardeno({"handheld", "setting", handheld().string(),
                                          "Personalization-Tqvs", "LANG", "en"});
    EXPECT_EQ(ReadFileText(target), kOutsideText);
    if (c.link != std::string("last-hotsync.txt") && c.link != std::string("sync.log")) {
      EXPECT_NE(setting.exitStatus, 0);
      EXPECT_NE(setting.err.find("symbolic link"), std::string::npos) << setting.err;
    }
    fs::remove(handheld() / c.link);
  }
}

TEST_P(FolderWritesTest, ALinkForALogInTheProgramFolderIsNotWrittenThrough) {
  PrepareUpload();
  // A study database that cannot be opened sends the driver to its error path,
  // which writes Hotsync.txt.
  study.folder().WriteFile("ArdenoSync.conf",
                           OnServer() ? "database_url = host=/nonexistent dbname=none\n"
                                      : "database_password = not the key at all\n");
  const fs::path target = PlantLink(ProgramFolder(), "Hotsync.txt");
  const ProcessResult run = HotSync();
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_EQ(ReadFileText(target), kOutsideText);
  EXPECT_NE(run.err.find("Hotsync.txt: it is a symbolic link"), std::string::npos) << run.err;
}

TEST_P(FolderWritesTest, NewFilesArePrivateAndExistingOnesKeepTheirModes) {
  testing::TemporaryHandheld parent;
  const fs::path fresh = parent.path() / "P042";
  ASSERT_EQ(Ardeno({"handheld", "init", fresh.string(), "--user", kCode}).exitStatus, 0);
  EXPECT_EQ(ModeOf(fresh), 0700u);
  ASSERT_EQ(Ardeno({"handheld", "setting", fresh.string(), "Personalization-Tqvs", "USER", kCode})
                .exitStatus,
            0);
  AddDiaries(fresh, "Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "", "Q-M"}});
  AddHandheldProtocol(fresh, "Mood Study", "SYNC-1");
  fs::permissions(fresh / "Session-Tqvs.pdb", fs::perms(0640));
  Ardeno({"hotsync", fresh.string()});
  ASSERT_EQ(Sessions().size(), 1u);

  for (const fs::directory_entry& entry : fs::directory_iterator(fresh)) {
    SCOPED_TRACE(entry.path().string());
    const bool keptMode = entry.path().filename() == "Session-Tqvs.pdb";
    EXPECT_EQ(ModeOf(entry.path()), keptMode ? 0640u : 0600u);
  }

  // The program folder's error logs come new from their error paths: a query
  // that fails (sql.txt) and a study database that cannot be opened (Hotsync.txt).
  const std::vector<std::string> logs = {"Hotsync.txt", "sql.txt"};
  for (const std::string& log : logs) EXPECT_FALSE(fs::exists(ProgramFolder() / log)) << log;
  study.connection().Execute("ALTER TABLE tbl_Account RENAME TO tbl_AccountGone");
  EXPECT_NE(Ardeno({"hotsync", fresh.string()}).exitStatus, 0);
  study.folder().WriteFile("ArdenoSync.conf",
                           OnServer() ? "database_url = host=/nonexistent dbname=none\n"
                                      : "database_password = not the key at all\n");
  EXPECT_NE(Ardeno({"hotsync", fresh.string()}).exitStatus, 0);
  for (const std::string& log : logs) {
    ASSERT_TRUE(fs::exists(ProgramFolder() / log)) << log;
    EXPECT_EQ(ModeOf(ProgramFolder() / log), 0600u) << log;
  }
  if (!OnServer()) {
    for (const fs::directory_entry& entry : fs::directory_iterator(ProgramFolder())) {
      if (entry.path().filename().string().starts_with("ARDENO.")) {
        EXPECT_EQ(ModeOf(entry.path()), 0600u) << entry.path();
      }
    }
  }
}

}  // namespace
}  // namespace ardeno::testing
