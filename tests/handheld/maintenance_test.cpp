// Handheld database upkeep over a real handheld folder: existence, creation,
// clearing, clearing dirty flags from a list and the stored field count.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/palm_store.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/session_folder.h"

namespace ardeno {
namespace {

using platform::Bytes;
using platform::kRecordDeleted;
using platform::kRecordDirty;
using testing::MakeRecord;
using testing::SessionFolder;

// The environment points to the recorder and so must follow it. util comes last, so it is built
// with the environment already in place.
class MaintenanceTest : public ::testing::Test {
 protected:
  SessionFolder handheld;
  testing::RecordingDialogs recorder;
  platform::ScopedEnvironment environment{{&recorder, nullptr, nullptr, nullptr}};
  CSolvaneUtil util;
};

// The last check uses a new object after the session has ended, so the answer does not rest on
// anything util did before. False then means that the database cannot be reached, not that its
// file is gone.
TEST_F(MaintenanceTest, DbexistAnswersForPresentAndMissingDatabases) {
  handheld.AddDatabase("Session-Tqvs");
  EXPECT_TRUE(util.dbexist("Session-Tqvs"));
  EXPECT_FALSE(util.dbexist("Answer-Tqvs"));
  handheld.EndSession();
  EXPECT_FALSE(CSolvaneUtil().dbexist("Session-Tqvs"));
}

// The last argument chooses the kind: true makes a record database, and leaving it out makes a
// resource database. The version is passed as text and stored as a number.
TEST_F(MaintenanceTest, CreateCwDBMakesRecordAndResourceDatabases) {
  EXPECT_TRUE(util.CreateCwDB("Question-Tqvs", "Tqvs", "DATA", "1", true));
  const auto created = handheld.Load("Question-Tqvs");
  EXPECT_FALSE(created->IsResourceDatabase());
  EXPECT_EQ(created->header.creator, "Tqvs");
  EXPECT_EQ(created->header.type, "DATA");
  EXPECT_EQ(created->header.version, 1);
  EXPECT_TRUE(created->records.empty());

  EXPECT_TRUE(util.CreateCwDB("Code-Tqvs", "Tqvs", "code", "3"));
  EXPECT_TRUE(handheld.Load("Code-Tqvs")->IsResourceDatabase());
}

// An empty argument returns true although no database is made, so a caller cannot take true as
// proof that the database exists.
TEST_F(MaintenanceTest, CreateCwDBWithAnEmptyArgumentCreatesNothing) {
  const std::vector<std::vector<std::string>> cases = {{"", "Tqvs", "DATA", "1"},
                                                       {"A-Tqvs", "", "DATA", "1"},
                                                       {"A-Tqvs", "Tqvs", "", "1"},
                                                       {"A-Tqvs", "Tqvs", "DATA", ""}};
  for (const auto& args : cases) {
    EXPECT_TRUE(util.CreateCwDB(args[0], args[1], args[2], args[3], true));
  }
  EXPECT_FALSE(handheld.HasDatabase("A-Tqvs"));
}

// Unlike an empty argument, a taken name or a bad version throws. The error number is checked
// because callers can tell the cases apart by it, which EXPECT_THROW alone would not show.
TEST_F(MaintenanceTest, CreateCwDBPassesItsFailuresOn) {
  handheld.AddDatabase("Question-Tqvs");
  try {
    util.CreateCwDB("Question-Tqvs", "Tqvs", "DATA", "1", true);
    // FAIL leaves the test by returning, not by throwing, so the catch below does not swallow it.
    FAIL() << "an existing name was created again";
  } catch (const Error& error) {
    EXPECT_EQ(error.number(), kErrDatabaseExists);
  }
  // "1x" is a type mismatch even though it begins with a digit, because the whole text has to be a
  // number. 40000 is a number but too large for a version, so it gives an overflow instead.
  const std::vector<std::pair<std::string, std::int32_t>> versions = {
      {"one", kErrTypeMismatch}, {"40000", kErrOverflow}, {"1x", kErrTypeMismatch}};
  for (const auto& [version, number] : versions) {
    try {
      util.CreateCwDB("Other-Tqvs", "Tqvs", "DATA", version, true);
      FAIL() << "version " << version << " was accepted";
    } catch (const Error& error) {
      EXPECT_EQ(error.number(), number) << version;
    }
  }
  EXPECT_FALSE(handheld.HasDatabase("Other-Tqvs"));
}

// With 1 the records go and the database stays; with 0 the database itself is removed. The second
// call works on the emptied database left by the first.
TEST_F(MaintenanceTest, CleardbRemovesRecordsOrTheDatabase) {
  const Bytes record = {65, 0};
  handheld.AddDatabase("Session-Tqvs", {MakeRecord(record), MakeRecord(record)});
  EXPECT_TRUE(util.cleardb("Session-Tqvs", 1));
  ASSERT_TRUE(util.dbexist("Session-Tqvs"));
  EXPECT_TRUE(handheld.Load("Session-Tqvs")->records.empty());

  EXPECT_TRUE(util.cleardb("Session-Tqvs", 0));
  EXPECT_FALSE(util.dbexist("Session-Tqvs"));
}

TEST_F(MaintenanceTest, CleardbOnAMissingDatabase) {
  // Removing what is not there counts as done; clearing its records cannot be done.
  EXPECT_TRUE(util.cleardb("Missing-Tqvs", 0));
  // A mode of 7 gives the same answer as 0 here, not that of 1.
  EXPECT_TRUE(util.cleardb("Missing-Tqvs", 7));
  EXPECT_FALSE(util.cleardb("Missing-Tqvs", 1));
}

// Without a session the removal fails for another reason than a missing database. This gives false
// and leaves the database in place, so "nothing to remove" and "could not remove" stay distinct.
TEST_F(MaintenanceTest, CleardbFailsOnOtherErrors) {
  handheld.AddDatabase("Session-Tqvs");
  handheld.EndSession();
  EXPECT_FALSE(CSolvaneUtil().cleardb("Session-Tqvs", 0));
  EXPECT_TRUE(handheld.HasDatabase("Session-Tqvs"));
}

class DirtyBitTest : public MaintenanceTest {
 protected:
  // The ids come back in the order of the records, so ids[2] is the deleted one. The stored bytes
  // are 0x43, 0x40, 0xC1 and 0x42: 0x40 for dirty, 0x80 for deleted and the category in the low
  // bits.
  void SetUp() override {
    ids = handheld.AddDatabase(
        "Session-Tqvs",
        {MakeRecord({1, 2, 3}, kRecordDirty, 3), MakeRecord({4, 5}, kRecordDirty, 0),
         MakeRecord({6}, kRecordDirty | kRecordDeleted, 1), MakeRecord({7}, kRecordDirty, 2)});
  }
  // Loads the database again on each call, so it shows what has reached the folder and not a state
  // held in memory.
  std::vector<std::uint8_t> Attributes() const {
    std::vector<std::uint8_t> flags;
    const auto database = handheld.Load("Session-Tqvs");
    for (const auto& record : database->records) {
      flags.push_back(record.storedAttributes);
    }
    return flags;
  }
  std::vector<std::uint32_t> ids;
};

TEST_F(DirtyBitTest, ClearsTheListedRecordsButNotDeletedOnes) {
  // The 0 and the -4 are passed over without a box. ids[1] is left out on purpose, to show that an
  // unlisted record stays dirty.
  const std::vector<std::int32_t> list = {static_cast<std::int32_t>(ids[0]), 0, -4,
                                          static_cast<std::int32_t>(ids[2]),
                                          static_cast<std::int32_t>(ids[3])};
  EXPECT_TRUE(util.DirtyBitOffRecsFromList(list, "Session-Tqvs", 5));
  EXPECT_TRUE(recorder.boxes().empty());
  // Category kept, flags cleared; the unlisted and the deleted records keep theirs.
  EXPECT_EQ(Attributes(), (std::vector<std::uint8_t>{0x03, 0x40, 0xC1, 0x02}));
  const auto database = handheld.Load("Session-Tqvs");
  EXPECT_EQ(database->records[0].data, (Bytes{1, 2, 3}));
  EXPECT_EQ(database->records[0].uniqueId, ids[0]);
}

// The count decides how many entries are handled, not the length of the list: with 0, the listed
// record stays dirty.
TEST_F(DirtyBitTest, CountZeroWritesNothing) {
  EXPECT_TRUE(util.DirtyBitOffRecsFromList({static_cast<std::int32_t>(ids[0])}, "Session-Tqvs", 0));
  EXPECT_TRUE(recorder.boxes().empty());
  EXPECT_EQ(Attributes(), (std::vector<std::uint8_t>{0x43, 0x40, 0xC1, 0x42}));
}

// A count of 3 with one entry leaves two positions empty, and each shows its own box. The entry
// that exists is still cleared, 0x40 to 0x00, and the result is true in spite of the boxes.
TEST_F(DirtyBitTest, AShortListShowsABoxPerMissingEntry) {
  EXPECT_TRUE(util.DirtyBitOffRecsFromList({static_cast<std::int32_t>(ids[1])}, "Session-Tqvs", 3));
  ASSERT_EQ(recorder.boxes().size(), 2u);
  for (const testing::RecordedBox& box : recorder.boxes()) {
    EXPECT_EQ(box.text,
              "Subscript out of range in DirtyBitOffRecsFromList Session-Tqvs ERROR: 9 liLoi6");
  }
  EXPECT_EQ(Attributes(), (std::vector<std::uint8_t>{0x43, 0x00, 0xC1, 0x42}));
}

// The unknown id comes first, so clearing the second entry shows that the loop goes on after an
// error.
TEST_F(DirtyBitTest, AnUnknownIdShowsABoxAndTheOthersAreCleared) {
  const std::vector<std::int32_t> list = {0x7FFF00, static_cast<std::int32_t>(ids[0])};
  EXPECT_TRUE(util.DirtyBitOffRecsFromList(list, "Session-Tqvs", 2));
  ASSERT_EQ(recorder.boxes().size(), 1u);
  const std::string& text = recorder.boxes()[0].text;
  EXPECT_NE(text.find(" in DirtyBitOffRecsFromList Session-Tqvs ERROR: " +
                      std::to_string(kErrHandheld) + " liLoi5"),
            std::string::npos)
      << text;
  EXPECT_EQ(Attributes()[0], 0x03);
}

TEST_F(DirtyBitTest, AFailingWriteShowsABoxPerListedRecordAndClearsNothing) {
  // Settles the store before the way is blocked, so that the failure below comes from the new
  // write and not from work still open after the setup.
  platform::PalmStore(handheld.path()).Settle();
  // Where the journal would be written first, a folder stands in the way.
  std::filesystem::create_directory(handheld.path() /
                                    ("..Session-Tqvs.pdb.journal.tmp-" + std::to_string(::getpid())));
  const std::vector<std::int32_t> list = {static_cast<std::int32_t>(ids[0]), 0,
                                          static_cast<std::int32_t>(ids[3])};
  // The count is one more than the list. The two real ids fail to be written, the 0 is skipped and
  // the fourth position is missing, which makes three boxes. The result is true all the same.
  EXPECT_TRUE(util.DirtyBitOffRecsFromList(list, "Session-Tqvs", 4));
  ASSERT_EQ(recorder.boxes().size(), 3u);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& text = recorder.boxes()[i].text;
    EXPECT_TRUE(text.starts_with("Cannot create ")) << text;
    EXPECT_TRUE(text.ends_with(" in DirtyBitOffRecsFromList Session-Tqvs ERROR: " +
                               std::to_string(kErrHandheld) + " liLoi5"))
        << text;
  }
  EXPECT_EQ(recorder.boxes()[2].text,
            "Subscript out of range in DirtyBitOffRecsFromList Session-Tqvs ERROR: 9 liLoi5");
  EXPECT_EQ(Attributes(), (std::vector<std::uint8_t>{0x43, 0x40, 0xC1, 0x42}));
}

// Opening fails with its own box, then a second one names the missing database, and the result is
// still true. The comparison starts at " in ", so the wording of the error before it is left open.
TEST_F(MaintenanceTest, DirtyBitOffOnAMissingDatabase) {
  EXPECT_TRUE(util.DirtyBitOffRecsFromList({1}, "Answer-Tqvs", 1));
  ASSERT_EQ(recorder.boxes().size(), 2u);
  EXPECT_EQ(recorder.boxes()[0].text.substr(recorder.boxes()[0].text.find(" in ")),
            " in DirtyBitOffRecsFromList Answer-Tqvs ERROR: -2147213296 liLoi1");
  EXPECT_EQ(recorder.boxes()[1].text, "Database Answer-Tqvs not Found ");
}

// This is the case that returns false: the session is checked first, and without one the user gets
// the information box and no record is touched.
TEST_F(MaintenanceTest, DirtyBitOffOutsideAHotSync) {
  const std::string information =
      "COM Sync Suite objects are only active during the HotSync process. Refer to the "
      "COMSyncCompanion.pdf manual for more information on how to create a debug environment.";
  handheld.EndSession();
  EXPECT_FALSE(util.DirtyBitOffRecsFromList({1}, "Session-Tqvs", 1));
  ASSERT_EQ(recorder.boxes().size(), 1u);
  EXPECT_EQ(recorder.boxes()[0].text, information);
  EXPECT_EQ(recorder.boxes()[0].title, "Information");

  // A status that cannot be read counts as no HotSync, after its own box.
  recorder.Clear();
  // Points the handheld at a folder that does not exist, so that reading the session status itself
  // fails.
  testing::ScopedVariable nowhere("ARDENO_HANDHELD", (handheld.path() / "gone").string());
  EXPECT_FALSE(util.DirtyBitOffRecsFromList({1}, "Session-Tqvs", 1));
  ASSERT_EQ(recorder.boxes().size(), 2u);
  EXPECT_NE(recorder.boxes()[0].text.find(" in DirtyBitOffRecsFromList Session-Tqvs ERROR: "),
            std::string::npos);
  // The last six characters are the step mark, and 0 there places the failure at the status check,
  // before the database is opened.
  EXPECT_EQ(recorder.boxes()[0].text.substr(recorder.boxes()[0].text.size() - 6), "liLoi0");
  EXPECT_EQ(recorder.boxes()[1].text, information);
}

// The index counts from 0, so a block of 295 bytes ends at index 294 and is one byte short. A
// short block, no block and no database all throw, so a missing count cannot be mistaken for 0
// fields.
TEST_F(MaintenanceTest, GetnumberoffieldsReadsByte295OfTheInfoBlock) {
  Bytes block(300, 0);
  block[295] = 7;
  handheld.AddDatabase("Custom-Tqvs", {}, block);
  EXPECT_EQ(util.getnumberoffields("Custom-Tqvs"), 7);

  handheld.AddDatabase("Short-Tqvs", {}, Bytes(295, 1));
  handheld.AddDatabase("Bare-Tqvs");
  for (const char* name : {"Short-Tqvs", "Bare-Tqvs", "Missing-Tqvs"}) {
    EXPECT_THROW(util.getnumberoffields(name), Error) << name;
  }
}

}  // namespace
}  // namespace ardeno
