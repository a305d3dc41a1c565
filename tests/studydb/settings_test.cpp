// The settings file of the program folder and its environment overrides.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace ardeno::testing
