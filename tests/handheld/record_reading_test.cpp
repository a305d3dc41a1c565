// Reading records straight from a handheld folder: a first record's fields
// whole, and counts of dirty records that tell a damaged database from a missing one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "handheld/solvane_util.h"
#include "platform/environment.h"
#include "platform/sync_suite.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/session_folder.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using platform::Bytes;
using testing::MakeRecord;

Bytes TextFields(const std::vector<std::string>& fields) {
  return CSolvaneUtil::EncodeRecordImage(fields, false);
}

class RecordReadingTest : public ::testing::Test {
 protected:
  testing::SessionFolder handheld;
  testing::RecordingDialogs dialogs;
  platform::ScopedEnvironment environment{{&dialogs, nullptr, nullptr, nullptr}};
  CSolvaneUtil util;
};

TEST_F(RecordReadingTest, FirstRecordFieldsKeepTheTextWhole) {
  const std::string name = "Children's Study & Caf\xC3\xA9 <1>";
  handheld.AddDatabase("Protocol-Tqvs",
                       {MakeRecord(TextFields({name, "2.0.0", "2024-01-08", "2024-01-15 14:30:00",
                                               "pw", "SYNC&1"})),
                        MakeRecord(TextFields({"second", "", "", "", "", ""}))});
  EXPECT_EQ(util.FirstRecordFields("Protocol-Tqvs"),
            (std::vector<std::string>{name, "2.0.0", "2024-01-08", "2024-01-15 14:30:00", "pw",
                                      "SYNC&1"}));
}

TEST_F(RecordReadingTest, FirstRecordFieldsOfNothingAreNone) {
  EXPECT_TRUE(util.FirstRecordFields("Protocol-Tqvs").empty());
  handheld.AddDatabase("Protocol-Tqvs");
  EXPECT_TRUE(util.FirstRecordFields("Protocol-Tqvs").empty());
}

TEST_F(RecordReadingTest, ModifiedRecordCountTellsMissingFromUnreadable) {
  const Bytes session = {0, 1, 0, 0, 0, 5, 'Q', 0, 0, 0};
  handheld.AddDatabase("Session-Tqvs", {MakeRecord(session, platform::kRecordDirty),
                                        MakeRecord(session, 0),
                                        MakeRecord(session, platform::kRecordDirty)});
  handheld.AddDatabase("Answer-Tqvs", {MakeRecord(session, 0)});
  EXPECT_EQ(util.ModifiedRecordCount("Session-Tqvs"), 2u);
  EXPECT_EQ(util.ModifiedRecordCount("Answer-Tqvs"), 0u);
  EXPECT_EQ(util.ModifiedRecordCount("Missing-Tqvs"), 0u);

  // A database file cut short cannot be read: it may hold anything.
  const fs::path file = handheld.SettledFile("Session-Tqvs");
  fs::resize_file(file, 60);
  EXPECT_EQ(CSolvaneUtil().ModifiedRecordCount("Session-Tqvs"), std::nullopt);
}

}  // namespace
}  // namespace ardeno
