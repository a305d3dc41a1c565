// Reading records straight from a handheld folder: a first record's fields
// whole, and counts of dirty records that tell a damaged database from a missing one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "handheld/solvane_util.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/sync_suite.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/session_folder.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using platform::Bytes;
using testing::MakeRecord;

// Writes small databases into a handheld folder and reads them back through CSolvaneUtil. Text
// records are built with the codec's own encoder, without even padding, and the modified counts
// use raw bytes with the dirty mark set by hand. The fixture's members are shared within one test
// only, since each test gets a new fixture.
Bytes TextFields(const std::vector<std::string>& fields) {
  return CSolvaneUtil::EncodeRecordImage(fields, false);
}

class RecordReadingTest : public ::testing::Test {
 protected:
  testing::SessionFolder handheld;
  testing::RecordingDialogs dialogs;
  // Keeps the address of dialogs, so it must be declared after it: members are destroyed in
  // reverse order.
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
  // A missing database counts as 0, just like one without dirty records.
  EXPECT_EQ(util.ModifiedRecordCount("Missing-Tqvs"), 0u);

  // A database file cut short cannot be read: it may hold anything.
  const fs::path file = handheld.SettledFile("Session-Tqvs");
  fs::resize_file(file, 60);
  // An empty optional, not 0, so a caller cannot take a damaged file for one without changes.
  EXPECT_EQ(CSolvaneUtil().ModifiedRecordCount("Session-Tqvs"), std::nullopt);
}

// The file format gives no record a length, so a file cut inside its last
// record parses; the record's layout is what tells. Every cut of a session and
// of a protocol file short of its last field's end is named as damage by each
// reading the upload and the protocol update make, and the whole file is not.
TEST_F(RecordReadingTest, AFileCutAnywhereBeforeItsLastFieldEndsIsNamedDamaged) {
  const Bytes session = {0, 1, 0, 0, 0, 5, 'Q', 0, 'a', 'b', 0, 0};
  const Bytes protocol =
      TextFields({"Mood", "2.0", "2024-01-08", "2024-01-15 14:30:00", "pw", "S1"});
  handheld.AddDatabase("Session-Tqvs", {MakeRecord(session, platform::kRecordDirty),
                                        MakeRecord(session, platform::kRecordDirty)});
  handheld.AddDatabase("Protocol-Tqvs", {MakeRecord(protocol)});
  const struct {
    const char* database;
    std::size_t tailAfterLastField;  // zero bytes the writer puts after the last field
  } cases[] = {{"Session-Tqvs", 0}, {"Protocol-Tqvs", 7}};
  for (const auto& c : cases) {
    const fs::path file = handheld.SettledFile(c.database);
    std::ifstream in(file, std::ios::binary);
    const Bytes whole{std::istreambuf_iterator<char>(in), {}};
    in.close();
    const std::size_t wholeFields = whole.size() - c.tailAfterLastField;
    for (std::size_t cut = 0; cut <= wholeFields; ++cut) {
      SCOPED_TRACE(std::string(c.database) + " cut to " + std::to_string(cut) + " bytes");
      std::ofstream(file, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(cut));
      CSolvaneUtil reader;
      if (std::string(c.database) == "Session-Tqvs") {
        EXPECT_EQ(reader.ModifiedRecordCount(c.database).has_value(), cut == wholeFields);
        if (cut < wholeFields) {
          EXPECT_THROW(reader.ReadModifiedRecords(c.database), Error);
        }
      } else if (cut < wholeFields) {
        EXPECT_THROW(reader.FirstRecordFields(c.database), Error);
      } else {
        EXPECT_EQ(reader.FirstRecordFields(c.database).front(), "Mood");
      }
    }
  }
}

TEST_F(RecordReadingTest, ADamagedProtocolTableIsNamedNotTakenForNone) {
  handheld.AddDatabase("Protocol-Tqvs",
                       {MakeRecord(TextFields({"Mood", "2.0", "2024-01-08", "x", "pw", "S1"}))});
  fs::resize_file(handheld.SettledFile("Protocol-Tqvs"), 100);
  try {
    util.FirstRecordFields("Protocol-Tqvs");
    ADD_FAILURE() << "a protocol table cut to 100 bytes was read";
  } catch (const Error& damaged) {
    EXPECT_EQ(damaged.description(),
              "Database Protocol-Tqvs is damaged: its last record stops inside field 3 of 6 (the "
              "file was cut short)");
  }
}

}  // namespace
}  // namespace ardeno
