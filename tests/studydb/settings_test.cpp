// The settings file of the program folder and its environment overrides.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/environment.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_program_folder.h"

namespace ardeno::testing {
namespace {

namespace fs = std::filesystem;
using platform::LoadSettings;
using platform::Settings;

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kReadableByAll = kOwnerOnly | fs::perms::group_read | fs::perms::others_read;

class SettingsTest : public ::testing::Test {
 protected:
  TempProgramFolder folder;
  platform::ScopedEnvironment environment{{nullptr, nullptr, nullptr, &folder}};
  ScopedVariable databasePassword{"ARDENO_DATABASE_PASSWORD", std::nullopt};
  ScopedVariable wirelessPassword{"ARDENO_WIRELESS_PASSWORD", std::nullopt};
  ScopedVariable debugFolder{"ARDENO_DEBUG_FOLDER", std::nullopt};
  ScopedVariable exportFolder{"ARDENO_EXPORT_FOLDER", std::nullopt};
  ScopedVariable databaseUrl{"ARDENO_DATABASE_URL", std::nullopt};

  static constexpr const char* kFullFile =
      "# settings of the study desktop\n"
      "database_password = file secret\n"
      "  wireless_password=filewave  \r\n"
      "\n"
      "debug_folder = /srv/debug\n"
      "export_folder = /srv/export/\n"
      "#database_password = commented out\n"
      "unknown_key = ignored\n"
      "a line without an equals sign\n";
};

TEST_F(SettingsTest, DefaultsWithoutFileOrEnvironment) {
  const Settings settings = LoadSettings();
  EXPECT_EQ(settings.databasePassword, "velocity?otter");
  EXPECT_EQ(settings.wirelessPassword, "heronwax");
  EXPECT_EQ(settings.debugFolder, "/opt/ardeno/");
  EXPECT_EQ(settings.exportFolder, folder.path().string() + "/");
}

TEST_F(SettingsTest, FileSetsEachKey) {
  folder.WriteFile("ArdenoSync.conf", kFullFile, kOwnerOnly);
  const Settings settings = LoadSettings();
  EXPECT_EQ(settings.databasePassword, "file secret");
  EXPECT_EQ(settings.wirelessPassword, "filewave");
  EXPECT_EQ(settings.debugFolder, "/srv/debug");
  EXPECT_EQ(settings.exportFolder, "/srv/export/");
}

TEST_F(SettingsTest, EnvironmentOverridesTheFileAndEmptyMeansUnset) {
  folder.WriteFile("ArdenoSync.conf", kFullFile, kOwnerOnly);
  ScopedVariable database("ARDENO_DATABASE_PASSWORD", "env secret");
  ScopedVariable wireless("ARDENO_WIRELESS_PASSWORD", "");
  ScopedVariable debug("ARDENO_DEBUG_FOLDER", "/env/debug/");
  ScopedVariable exports("ARDENO_EXPORT_FOLDER", "/env/export/");
  const Settings settings = LoadSettings();
  EXPECT_EQ(settings.databasePassword, "env secret");
  EXPECT_EQ(settings.wirelessPassword, "filewave");
  EXPECT_EQ(settings.debugFolder, "/env/debug/");
  EXPECT_EQ(settings.exportFolder, "/env/export/");
}

TEST_F(SettingsTest, PasswordsOfAFileOthersCanReadAreIgnoredWithAWarning) {
  folder.WriteFile("ArdenoSync.conf", kFullFile, kReadableByAll);
  ::testing::internal::CaptureStderr();
  const Settings settings = LoadSettings();
  const std::string warning = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(settings.databasePassword, "velocity?otter");
  EXPECT_EQ(settings.wirelessPassword, "heronwax");
  EXPECT_EQ(settings.debugFolder, "/srv/debug") << "other keys are still read";
  EXPECT_NE(warning.find((folder.path() / "ArdenoSync.conf").string()), std::string::npos);
  EXPECT_NE(warning.find("database_password"), std::string::npos);
  EXPECT_NE(warning.find("wireless_password"), std::string::npos);
  EXPECT_EQ(warning.find("file secret"), std::string::npos);
}

TEST_F(SettingsTest, AFileOthersCanReadButWithoutPasswordsIsFine) {
  folder.WriteFile("ArdenoSync.conf", "debug_folder = /srv/debug\n", kReadableByAll);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadSettings().debugFolder, "/srv/debug");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A server address carrying a password is as secret as database_password.
TEST_F(SettingsTest, AServerAddressWithAPasswordFollowsTheSameRule) {
  struct Case {
    const char* url;
    bool secret;
  };
  const Case cases[] = {
      {"postgresql://ardeno:Url!secret@db.example.org/study", true},
      {"host=db.example.org password='Url!secret' dbname=study", true},
      {"postgresql://db.example.org/study?password=Url!secret", true},
      {"postgresql://ardeno@db.example.org/study", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Each exposed file is warned about once a run: every case has its own.
    TempProgramFolder caseFolder;
    platform::ScopedEnvironment caseEnvironment{{nullptr, nullptr, nullptr, &caseFolder}};
    const std::string conf = std::string("database_url = ") + c.url + "\n";
    caseFolder.WriteFile("ArdenoSync.conf", conf, kReadableByAll);
    ::testing::internal::CaptureStderr();
    Settings settings = LoadSettings();
    const std::string warning = ::testing::internal::GetCapturedStderr();
    const std::string file = (caseFolder.path() / "ArdenoSync.conf").string();
    EXPECT_EQ(settings.databaseUrl, c.secret ? "" : c.url);
    EXPECT_EQ(settings.databaseUrlRefusedIn, c.secret ? file : "");
    EXPECT_EQ(warning.find("Url!secret"), std::string::npos);
    if (c.secret) {
      EXPECT_NE(warning.find("Fix: chmod 600 " + file), std::string::npos) << warning;
    }

    caseFolder.WriteFile("ArdenoSync.conf", conf, kOwnerOnly);
    settings = LoadSettings();
    EXPECT_EQ(settings.databaseUrl, c.url);
    EXPECT_EQ(settings.databaseUrlRefusedIn, "");
  }
}

// The attack: a password the file cannot give back keys a study that the
// conduit then cannot open, or falls back to the built-in default unseen.
TEST_F(SettingsTest, APasswordTheFileCannotGiveBackIsRefusedNamingItsSource) {
  struct Case {
    const char* name;
    std::optional<std::string> variable;  // ARDENO_DATABASE_PASSWORD
    std::string fileValue;                // database_password in the file, when not empty
    const char* problem;
  };
  const Case cases[] = {
      {"blank in front", "  Quartz&meadow!7", "", "begins or ends with a blank"},
      {"blank behind", "Quartz&meadow!7 ", "", "begins or ends with a blank"},
      {"twelve blanks", "            ", "", "only blanks"},
      {"tabs only", "\t\t\t\t", "", "only blanks"},
      {"line break", "Quartz\nmeadow!7", "", "control character"},
      {"control character in the file", std::nullopt, "Quartz\x01meadow!7", "control character"},
      {"not UTF-8 in the file", std::nullopt, "caf\xe9-au-lait-pw", "not valid UTF-8"},
  };
  std::set<std::string> warned;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramFolder caseFolder;
    platform::ScopedEnvironment caseEnvironment{{nullptr, nullptr, nullptr, &caseFolder}};
    if (!c.fileValue.empty()) {
      caseFolder.WriteFile("ArdenoSync.conf", "database_password = " + c.fileValue + "\n",
                           kOwnerOnly);
    }
    ScopedVariable variable("ARDENO_DATABASE_PASSWORD", c.variable);
    const std::string source =
        c.variable ? "ARDENO_DATABASE_PASSWORD"
                   : "database_password in " + (caseFolder.path() / "ArdenoSync.conf").string();
    ::testing::internal::CaptureStderr();
    const Settings settings = LoadSettings();
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.databasePassword, "velocity?otter");
    EXPECT_EQ(settings.databasePasswordRefusal.rfind("The password of " + source + " ", 0), 0u)
        << settings.databasePasswordRefusal;
    EXPECT_NE(settings.databasePasswordRefusal.find(c.problem), std::string::npos)
        << settings.databasePasswordRefusal;
    // Each refusal is warned about once a run.
    if (warned.insert(settings.databasePasswordRefusal).second) {
      EXPECT_NE(warning.find(settings.databasePasswordRefusal), std::string::npos) << warning;
    }
    const std::string value = c.variable ? *c.variable : c.fileValue;
    EXPECT_EQ(warning.find(value), std::string::npos);
  }
  ScopedVariable kept("ARDENO_DATABASE_PASSWORD", "inner blanks kept");
  EXPECT_EQ(LoadSettings().databasePassword, "inner blanks kept");
  EXPECT_EQ(LoadSettings().databasePasswordRefusal, "");
}

TEST_F(SettingsTest, ServerTimeoutsHaveDefaultsAndTakeWholeSeconds) {
  ScopedVariable connect("ARDENO_DATABASE_CONNECT_TIMEOUT", std::nullopt);
  ScopedVariable statement("ARDENO_DATABASE_STATEMENT_TIMEOUT", std::nullopt);
  Settings settings = LoadSettings();
  EXPECT_EQ(settings.databaseConnectTimeout, 10u);
  EXPECT_EQ(settings.databaseStatementTimeout, 300u);

  folder.WriteFile("ArdenoSync.conf",
                   "database_connect_timeout = 3\ndatabase_statement_timeout = 0\n", kOwnerOnly);
  settings = LoadSettings();
  EXPECT_EQ(settings.databaseConnectTimeout, 3u);
  EXPECT_EQ(settings.databaseStatementTimeout, 0u) << "0 sets no limit";
  {
    ScopedVariable fromEnvironment("ARDENO_DATABASE_STATEMENT_TIMEOUT", "45");
    EXPECT_EQ(LoadSettings().databaseStatementTimeout, 45u);
  }
  for (const char* wrong : {"ten", "-1", "2.5", "10s"}) {
    SCOPED_TRACE(wrong);
    ScopedVariable fromEnvironment("ARDENO_DATABASE_CONNECT_TIMEOUT", wrong);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSettings().databaseConnectTimeout, 3u);
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("database_connect_timeout = " + std::string(wrong) +
                           " is not a whole number of seconds"),
              std::string::npos)
        << warning;
  }
}

// The upload's commit bounds on the file: bytes must be above 0, while 0
// milliseconds sets no time bound.
TEST_F(SettingsTest, UploadCommitBoundsHaveDefaultsAndZeroTimeMeansNone) {
  ScopedVariable bytes("ARDENO_UPLOAD_COMMIT_BYTES", std::nullopt);
  ScopedVariable milliseconds("ARDENO_UPLOAD_COMMIT_MILLISECONDS", std::nullopt);
  Settings settings = LoadSettings();
  EXPECT_EQ(settings.uploadCommitBytes, 4u * 1024 * 1024);
  EXPECT_EQ(settings.uploadCommitMilliseconds, 1000u);

  folder.WriteFile("ArdenoSync.conf",
                   "upload_commit_bytes = 65536\nupload_commit_milliseconds = 0\n", kOwnerOnly);
  settings = LoadSettings();
  EXPECT_EQ(settings.uploadCommitBytes, 65536u);
  EXPECT_EQ(settings.uploadCommitMilliseconds, 0u);

  ScopedVariable none("ARDENO_UPLOAD_COMMIT_BYTES", "0");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadSettings().uploadCommitBytes, 65536u);
  const std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(warning.find("upload_commit_bytes = 0 is not a whole number of bytes above 0"),
            std::string::npos)
      << warning;
}

}  // namespace
}  // namespace ardeno::testing
