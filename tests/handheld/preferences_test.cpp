// Reading named settings from a settings database on a real handheld folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "tests/support/session_folder.h"

namespace ardeno {
namespace {

using platform::Bytes;
using testing::MakeRecord;
using testing::SessionFolder;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A sync log line written with Palm set appears twice.
std::vector<std::string> Twice(const std::string& line) { return {line, line}; }

class PreferencesTest : public ::testing::Test {
 protected:
  void AddSettings(const std::vector<std::string>& records) {
    std::vector<platform::HandheldRecord> list;
    for (const std::string& record : records) list.push_back(MakeRecord(Text(record)));
    handheld.AddDatabase("Personalization-Tqvs", list);
  }
  SessionFolder handheld;
  CSolvaneUtil util;
};

TEST_F(PreferencesTest, FindsTheSettingsValue) {
  struct Case {
    std::vector<std::string> records;
    std::string setting;
    std::string value;
  };
  using namespace std::string_literals;
  const std::vector<Case> cases = {
      {{"LANG\0en\0"s, "USER\0P042\0"s}, "USER", "P042"},
      {{"LANG\0en\0"s, "USER\0P042\0"s}, "LANG", "en"},
      {{"USER=P042\0"s}, "USER", "P042"},         // the separator may be any byte
      {{"USER\0P042"s}, "USER", "P042"},          // no terminator: the rest of the record
      {{"USER\0P\xE9\0"s}, "USER", "P\xC3\xA9"},  // handheld bytes are Windows-1252
      // The name is searched for, not anchored: the cut at its length lands on the separator.
      {{"XUSER\0P042\0"s}, "USER", ""},
  };
  for (const Case& c : cases) {
    SessionFolder folder;
    std::vector<platform::HandheldRecord> records;
    for (const std::string& record : c.records) records.push_back(MakeRecord(Text(record)));
    folder.AddDatabase("Personalization-Tqvs", records);
    EXPECT_EQ(CSolvaneUtil().getsettings(c.setting, "Personalization-Tqvs"), c.value)
        << c.records.back();
    EXPECT_TRUE(folder.SyncLog().empty());
  }
}

TEST_F(PreferencesTest, MissingDatabaseOrNameLogsAndGivesNothing) {
  EXPECT_EQ(util.getsettings("USER"), "");
  EXPECT_EQ(handheld.SyncLog(), Twice("System Database not Found 1"));
  handheld.ClearSyncLog();
  EXPECT_EQ(util.getsettings("USER", "Personalization-Tqvs"), "");
  EXPECT_EQ(handheld.SyncLog(), Twice("System Database not Found 1"));
}

TEST_F(PreferencesTest, DatabaseWithoutRecordsLogsAndGivesNothing) {
  AddSettings({});
  EXPECT_EQ(util.getsettings("USER", "Personalization-Tqvs"), "");
  EXPECT_EQ(handheld.SyncLog(),
            Twice("No system preferences set, please configure Palm application"));
}

TEST_F(PreferencesTest, SettingNotPresentLogsAndGivesNothing) {
  using namespace std::string_literals;
  AddSettings({"LANG\0en\0"s});
  EXPECT_EQ(util.getsettings("USER", "Personalization-Tqvs"), "");
  EXPECT_EQ(handheld.SyncLog(), Twice("System Preference: USER not found"));
}

}  // namespace
}  // namespace ardeno
