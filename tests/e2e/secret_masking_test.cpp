// The study database's password stays out of every output, and quotes in the
// program folder's path or in the settings never break the connection string.
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/hotsync_fixture.h"

namespace ardeno::testing {
namespace {

constexpr const char* kQuotedFolder = "O'Neil \"study\"";
// Quotes, ";", "%", "=" and blanks: everything a connection string must carry whole.
constexpr const char* kHostilePassword = "it's;\"q\" 100%=x";

class HostileSettingsTest : public EitherHotSyncTest {
 protected:
  HostileSettingsTest() : EitherHotSyncTest(kQuotedFolder, kHostilePassword) {}

  // Everything a person or a later reader sees of a run.
  std::vector<std::pair<std::string, std::string>> Outputs(const ProcessResult& run) {
    return {{"stdout", run.out},
            {"stderr", run.err},
            {"dialogs", DialogLog()},
            {"sync.log", SyncLog()},
            {"last-hotsync.txt", ReadFileText(handheld() / "last-hotsync.txt")},
            {"Hotsync.txt", study.folder().ReadFile("Hotsync.txt")},
            {"sql.txt", study.folder().ReadFile("sql.txt")}};
  }
  void ExpectNoSecretIn(const ProcessResult& run, const std::string& secret) {
    for (const auto& [name, text] : Outputs(run)) {
      EXPECT_EQ(text.find(secret), std::string::npos) << name << ":\n" << text;
    }
  }
};
ARDENO_ON_BOTH_SERVER_KINDS(HostileSettingsTest);

TEST_P(HostileSettingsTest, QuotesInThePathAndThePasswordStillUpload) {
  if (OnServer()) {
    // A quoted value inside the server address, its quote escaped for the server library.
    study.folder().WriteFile("ArdenoSync.conf",
                             "database_url = " + study.DatabaseAddress() +
                                 " application_name='O\\'Neil \"study\"'\n");
  }
  SetUser(kCode);
  AddHandheldProtocol(handheld(), "Mood Study", "SYNC-1");
  AddDiaries(handheld(), "Session-Tqvs", {{1, PalmTime(2004, 3, 5, 7, 30, 0), "QM", "", "Q-M"}});

  const ProcessResult run = HotSync();
  EXPECT_EQ(run.exitStatus, kHotSyncNotDone) << run.err;
  EXPECT_NE(run.out.find("Success Uploading Ardeno Data to Desktop"), std::string::npos) << run.err;
  EXPECT_EQ(Sessions().size(), 1u);
  ExpectNoSecretIn(run, kHostilePassword);
  ExpectNoSecretIn(run, "100%=x");
}

TEST_P(HostileSettingsTest, AWrongPasswordOrABrokenAddressIsReportedWithoutTheSecret) {
  struct Case {
    const char* name;
    std::string settings;
    std::string secret;
  };
  std::vector<Case> cases;
  if (OnServer()) {
    const std::string base = "postgresql://ardeno:";
    cases = {{"bad percent escape", "database_url = " + base + "Pw%zz9@/x\n", "Pw"},
             {"unclosed quote", "database_url = host=/nowhere password='Pw 8\n", "Pw"},
             {"password in a broken keyword list", "database_url = host=/nowhere password=Pw7 x\n",
              "Pw"}};
  } else {
    cases = {{"wrong password", "database_password = Pw6;'\"x\" y\n", "Pw6"}};
  }
  SetUser(kCode);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    study.folder().WriteFile("ArdenoSync.conf", c.settings);
    const ProcessResult run = HotSync();
    EXPECT_NE(run.exitStatus, 0);
    if (OnServer()) {
      EXPECT_NE(run.err.find("***"), std::string::npos) << run.err;
    }
    ExpectNoSecretIn(run, c.secret);
  }
}

}  // namespace
}  // namespace ardeno::testing
