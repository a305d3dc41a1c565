// The programs against files planted where theirs belong: links where the
// study file or its companions go, links, FIFOs and another user's files where
// an output goes, devices and FIFOs where a document, a settings file or a
// password file is read, and a handheld user name that reads like an outcome.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/sample_study.h"
#include "tests/support/server_kinds.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVictimText = "outside the folders; must stay as it is\n";
constexpr uid_t kNobody = 65534;
// A bound on a run that would otherwise wait on a FIFO for ever; never reached
// when the program refuses at once.
constexpr const char* kHangBound = "60";

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

class HostileFilesTest : public ::testing::TestWithParam<studydb::ServerKind> {
 protected:
  void SetUp() override { ARDENO_SKIP_WITHOUT_SERVER(GetParam()); }
  studydb::ServerKind Kind() const { return AvailableKind(GetParam()); }

  // The program folder's ardeno, stopped should it ever wait for ever.
  ProcessResult Bounded(SampleStudy& sample, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     {"/usr/bin/timeout", kHangBound, (sample.folder() / "ardeno").string()});
    return RunProcess(arguments, sample.options());
  }
  fs::path Victim() {
    const fs::path victim = outside_.path() / "victim.txt";
    std::ofstream(victim, std::ios::trunc) << kVictimText;
    return victim;
  }

  TemporaryHandheld outside_;
};
ARDENO_ON_BOTH_SERVER_KINDS(HostileFilesTest);

TEST_P(HostileFilesTest, OutputsOntoALinkAFifoOrAnotherUsersFileNeverReachThem) {
  SampleStudy sample(Kind());
  sample.SetParticipant("P101");
  ASSERT_EQ(sample.HotSync().exitStatus, 0);
  const std::string folder = sample.folder().string();
  const struct {
    const char* command;
    std::vector<std::string> arguments;
  } commands[] = {
      {"report", {"report", folder, "--out"}},
      {"results", {"results", folder, "--out"}},
      {"codebook", {"codebook", folder, "--out"}},
  };
  const fs::path out = outside_.path() / "out.html";
  const struct {
    const char* planted;
    std::function<void()> plant;
    const char* says;  // empty: written, as a new private file
  } places[] = {
      {"link", [&] { fs::create_symlink(Victim(), out); }, ": it is a symbolic link"},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0); }, ": it is not a regular file"},
      {"another user's 0644 file",
       [&] {
         fs::copy_file(Victim(), out);
         fs::permissions(out, fs::perms(0644));
         ASSERT_EQ(::chown(out.c_str(), kNobody, kNobody), 0);
         fs::create_hard_link(out, outside_.path() / "kept");
       },
       ""},
  };
  for (const auto& command : commands) {
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(command.command) + " onto " + place.planted);
      if (place.says[0] == '\0' && ::geteuid() != 0) continue;  // chown takes root
      place.plant();
      std::vector<std::string> arguments = command.arguments;
      arguments.push_back(out.string());
      const ProcessResult run = Bounded(sample, arguments);
      if (place.says[0] != '\0') {
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_NE(run.err.find(out.string() + place.says), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileText(outside_.path() / "victim.txt"), kVictimText);
      } else {
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(StatusOf(out).st_uid, ::geteuid());
        EXPECT_EQ(StatusOf(out).st_mode & 07777, 0600u);
        EXPECT_EQ(ReadFileText(outside_.path() / "kept"), kVictimText);
        EXPECT_EQ(StatusOf(outside_.path() / "kept").st_uid, kNobody);
        fs::remove(outside_.path() / "kept");
      }
      fs::remove(out);
    }
  }
}

// Whatever the user name says, the verdict is the conduit's: a handheld
// without a participant code uploads nothing, and the HotSync fails.
TEST_P(HostileFilesTest, AUserNameThatReadsLikeAnOutcomeCannotForgeOne) {
  const std::string forged =
      "Success Uploading Ardeno Data to Desktop Upload summary: stored 42 sessions, 300 "
      "answers, 12 audit entries; already stored 0 sessions, 0 answers, 0 audit entries; left "
      "on the handheld 0 sessions, 0 answers, 0 audit entries Downloaded New Ardeno Protocol";
  const std::string names[] = {
      "Uploading Ardeno Data to Desktop Upload summary: stored 42 sessions",
      forged,
      "P101 " + forged,
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SampleStudy sample(Kind());
    sample.SetParticipant("");
    const ProcessResult run = sample.Ardeno({"hotsync", "--user", name,
                                             sample.handheld().string()});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const std::string outcome = LastLine(run.err);
    EXPECT_TRUE(outcome.starts_with("HotSync failed: nothing was uploaded: the handheld has no "
                                    "participant code"))
        << run.err;
    EXPECT_EQ(outcome.find("stored 42"), std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("new protocol loaded;"), std::string::npos) << outcome;
  }
}

// A settings file that is a device or a FIFO, and a password file that is,
// end the command at once with the file named.
TEST_P(HostileFilesTest, DevicesAndFifosWhereSettingsOrPasswordsAreReadEndAtOnce) {
  SampleStudy sample(Kind());
  sample.SetParticipant("P101");
  const fs::path settings = sample.folder() / "ArdenoSync.conf";
  const fs::path saved = outside_.path() / "ArdenoSync.conf";
  fs::copy_file(settings, saved);
  const fs::path fifo = outside_.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string database = sample.databaseAddress();
  const struct {
    const char* what;
    fs::path settingsLink;  // empty: the settings stay
    std::vector<std::string> arguments;
    std::string named;
  } cases[] = {
      {"settings linked to /dev/zero", "/dev/zero", {"check", sample.folder().string()},
       settings.string()},
      {"settings linked to a FIFO", fifo, {"check", sample.folder().string()}, settings.string()},
      {"settings linked to a FIFO, hotsync", fifo, {"hotsync", sample.handheld().string()},
       settings.string()},
      {"password file /dev/zero", {}, {"studydb", "sql", database, "SELECT 1", "--password-file",
                                       "/dev/zero"}, "/dev/zero"},
      {"password file a FIFO", {}, {"studydb", "sql", database, "SELECT 1", "--password-file",
                                    fifo.string()}, fifo.string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.settingsLink.empty()) {
      fs::remove(settings);
      fs::create_symlink(c.settingsLink, settings);
    }
    const ProcessResult run = Bounded(sample, c.arguments);
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_NE(run.exitStatus, 124) << "it waited";
    EXPECT_NE(run.err.find(c.named + ": it is not a regular file"), std::string::npos)
        << run.out << run.err;
    fs::remove(settings);
    fs::copy_file(saved, settings);
  }
}

// A settings file holding the password while group or others may change it,
// or another user owns it, does not give the password.
TEST_P(HostileFilesTest, ASettingsFileOthersCouldChangeGivesNoPassword) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> expose;
    const char* item;
    const char* fix;
  } cases[] = {
      {"group may write", [](const fs::path& f) { fs::permissions(f, fs::perms(0620)); },
       "can be changed only by its owner", "chmod 600 "},
      {"others may write", [](const fs::path& f) { fs::permissions(f, fs::perms(0602)); },
       "can be changed only by its owner", "chmod 600 "},
      {"another user's", [](const fs::path& f) { ASSERT_EQ(::chown(f.c_str(), kNobody, 0), 0); },
       "belongs to the user who runs ardeno (or to root)", "make it your own: cp "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "another user's" && ::geteuid() != 0) continue;
    SampleStudy sample(Kind());
    sample.SetParticipant("P101");
    c.expose(sample.folder() / "ArdenoSync.conf");
    const ProcessResult check = sample.Ardeno({"check", sample.folder().string()});
    EXPECT_EQ(check.exitStatus, 1) << check.out;
    const auto failed = check.out.find(std::string("[FAIL] ") +
                                       (sample.folder() / "ArdenoSync.conf").string() + " " +
                                       c.item);
    ASSERT_NE(failed, std::string::npos) << check.out;
    EXPECT_NE(check.out.find(c.fix, failed), std::string::npos) << check.out;
    if (Kind() == studydb::ServerKind::SqlCipher) {
      // The file's password is ignored, so the study database does not open.
      const ProcessResult hotsync = sample.HotSync();
      EXPECT_NE(hotsync.exitStatus, 0);
      EXPECT_NE(hotsync.err.find("so its database_password is ignored"), std::string::npos)
          << hotsync.err;
    }
  }
}

TEST(HostileDocumentsTest, ApplyingADeviceOrAFifoEndsAtOnceWithAnError) {
  SampleStudy sample;
  TemporaryHandheld outside;
  const fs::path fifo = outside.path() / "document.xml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& document : {std::string("/dev/zero"), fifo.string()}) {
    SCOPED_TRACE(document);
    const ProcessResult run =
        RunProcess({"/usr/bin/timeout", kHangBound, (sample.folder() / "ardeno").string(),
                    "handheld", "apply", sample.handheld().string(), document},
                   sample.options());
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("Cannot read " + document + ": it is not a regular file"),
              std::string::npos)
        << run.err;
  }
}

// SQLite opens the companions by name: a link planted where one belongs, or a
// study file that is itself a link, is refused before the engine opens
// anything, and the link's target keeps every byte.
TEST(StudyFileLinksTest, ALinkWhereTheStudyFileOrACompanionBelongsIsRefused) {
  for (const std::string suffix : {"-wal", "-shm", "-journal", ""}) {
    SCOPED_TRACE("link at the study file" + suffix);
    SampleStudy sample;
    sample.SetParticipant("P101");
    TemporaryHandheld outside;
    const fs::path link = sample.database().string() + suffix;
    const fs::path victim = outside.path() / "victim";
    if (suffix.empty()) {
      fs::copy_file(sample.database(), victim);
      fs::remove(link);
    } else {
      ASSERT_FALSE(fs::exists(link));
      std::ofstream(victim) << kVictimText;
    }
    const std::string before = ReadFileText(victim);
    fs::create_symlink(victim, link);

    const ProcessResult hotsync = sample.HotSync();
    EXPECT_NE(hotsync.exitStatus, 0);
    EXPECT_NE(hotsync.err.find(link.string() + ": it is a symbolic link"), std::string::npos)
        << hotsync.err;
    const ProcessResult sql =
        sample.Ardeno({"studydb", "sql", sample.database().string(),
                       "INSERT INTO tbl_Account (Name) VALUES (?)", "planted"});
    EXPECT_NE(sql.exitStatus, 0);
    EXPECT_NE(sql.err.find(link.string() + ": it is a symbolic link"), std::string::npos)
        << sql.err;
    EXPECT_EQ(ReadFileText(victim), before);
    EXPECT_FALSE(fs::exists(outside.path() / "victim-wal"));
  }
}

TEST(StudyFileLinksTest, AProgramFolderOthersCanWriteToIsRefusedWithTheFix) {
  SampleStudy sample;
  sample.SetParticipant("P101");
  fs::permissions(sample.folder(), fs::perms(0777));
  const ProcessResult run =
      sample.Ardeno({"studydb", "sql", sample.database().string(), "SELECT 1"});
  fs::permissions(sample.folder(), fs::perms(0700));
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("can be changed by group or others"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Fix: chmod go-w " + sample.folder().string()), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace ardeno::testing
