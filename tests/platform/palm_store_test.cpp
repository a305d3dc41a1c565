// The database store of a handheld folder: records, attributes, unique ids,
// record sets, application info blocks, names and errors.
#include "platform/palm_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "platform/error.h"
#include "platform/palm_file_name.h"
#include "platform/palm_folder_access.h"
#include "tests/support/handheld_fixture.h"

namespace ardeno::platform {
namespace {

namespace fs = std::filesystem;

// Each test has its own empty folder and a store on it. The folder is declared first because the
// store is built from its path.
class PalmStoreTest : public ::testing::Test {
 protected:
  void CreateRecordDatabase(const std::string& name) {
    store.Create({name, "Tqvs", "DATA", 0, 1, false});
  }

  // Returns a copy, so a list fetched before a later write keeps showing the earlier state.
  std::vector<PalmRecord> Records(const std::string& name) {
    return store.Load(name)->database().records;
  }

  testing::TemporaryHandheld handheld;
  PalmStore store{handheld.path()};
};

TEST_F(PalmStoreTest, WriteStoresFlagsAndCategoryInOneByteAndReplacesById) {
  CreateRecordDatabase("Session-Tqvs");
  // Id 0 asks for a new record; the store picks the id and returns it.
  const std::uint32_t first = store.WriteRecord("Session-Tqvs", 0, 3, kRecordDirty, {1, 2, 3});
  // Flag bits in the category and category bits in the flags are dropped.
  const std::uint32_t second =
      store.WriteRecord("Session-Tqvs", 0, 0x1F, kRecordDeleted | kRecordSecret | 0x07, {4});
  EXPECT_NE(first, second);

  std::vector<PalmRecord> records = Records("Session-Tqvs");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].uniqueId, first);
  EXPECT_EQ(records[0].storedAttributes, 0x43);
  EXPECT_EQ(records[0].data, (Bytes{1, 2, 3}));
  // Category 0x1F is cut to 0x0F, and the flags 0x80 | 0x10 | 0x07 are cut to 0x90, which together
  // give 0x9F.
  EXPECT_EQ(records[1].storedAttributes, 0x9F);

  // A nonzero id replaces that record in its place and returns the same id. The attributes are
  // replaced as well, not merged: the dirty flag goes, and 0x43 becomes 0x03.
  EXPECT_EQ(store.WriteRecord("Session-Tqvs", first, 3, 0, {9, 9}), first);
  records = Records("Session-Tqvs");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].storedAttributes, 0x03);
  EXPECT_EQ(records[0].data, (Bytes{9, 9}));
}

TEST_F(PalmStoreTest, UniqueIdsAreNeverReusedAfterRemoval) {
  CreateRecordDatabase("Answer-Tqvs");
  // Kept across all rounds, so the twelve ids are compared with each other and not just within one
  // round.
  std::set<std::uint32_t> seen;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t id = store.WriteRecord("Answer-Tqvs", 0, 0, kRecordDirty, {});
      // Zero must not be handed out, because passing it to WriteRecord means a new record.
      EXPECT_GT(id, 0u);
      EXPECT_LE(id, kMaxUniqueId);
      EXPECT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice";
    }
    // Empties the database between rounds. Ids worked out from the remaining records would start
    // over here, so the store has to remember how far it has got.
    store.RemoveRecordSet("Answer-Tqvs", kRemoveAllRecords, kAllCategories);
  }
}

TEST_F(PalmStoreTest, WritingAnIdThatNamesNoRecordFails) {
  CreateRecordDatabase("Answer-Tqvs");
  try {
    // An unknown id is an error and does not create a record under that id.
    store.WriteRecord("Answer-Tqvs", 77, 0, 0, {1});
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.number(), kErrHandheld);
  }
  EXPECT_TRUE(Records("Answer-Tqvs").empty());
}

// A handheld record holds at most 65,535 bytes: a bigger one (a 100 MB answer
// text once reached this far) is refused by name and never written.
TEST_F(PalmStoreTest, ARecordOverTheHandheldLimitIsRefusedByName) {
  CreateRecordDatabase("Answer-Tqvs");
  // A record of exactly the limit is accepted; it is also the one that the refused replacements
  // below must leave untouched.
  const std::uint32_t kept = store.WriteRecord("Answer-Tqvs", 0, 0, 0, Bytes(kMaxRecordBytes, 7));
  // One byte over the limit, and 100 * 1048576 = 104,857,600 bytes.
  for (const std::size_t size : {kMaxRecordBytes + 1, std::size_t{100} << 20}) {
    SCOPED_TRACE(size);
    // Both ways in are tried: id 0 would add a record, and the kept id would replace one.
    for (const std::uint32_t id : {std::uint32_t{0}, kept}) {
      try {
        store.WriteRecord("Answer-Tqvs", id, 0, 0, Bytes(size, 1));
        FAIL() << "no error";
      } catch (const Error& error) {
        EXPECT_EQ(error.number(), kErrHandheld);
        // The message has to give the database and the exact size, so that the user can tell which
        // text was too long.
        EXPECT_NE(error.description().find("Database Answer-Tqvs: a record of " +
                                           std::to_string(size) + " bytes is refused"),
                  std::string::npos)
            << error.description();
      }
    }
  }
  const std::vector<PalmRecord> records = Records("Answer-Tqvs");
  ASSERT_EQ(records.size(), 1u);
  // The full-size record still has its sevens, so no refused replacement got as far as changing
  // it.
  EXPECT_EQ(records[0].data, Bytes(kMaxRecordBytes, 7));
}

TEST_F(PalmStoreTest, RemoveRecordSetBySelectorAndCategory) {
  struct Case {
    int selector;
    int category;
    std::vector<std::uint8_t> kept;  // stored attribute bytes left, in order
  };
  // The low half is the category and the high half the flags, 0x80 for deleted and 0x40 for dirty.
  // So 0x41 is a dirty record of category 1, 0x82 a deleted one of category 2, and 0xC1 both
  // deleted and dirty in category 1.
  const std::vector<std::uint8_t> all = {0x00, 0x41, 0x81, 0x82, 0xC1};
  // Removing category 1 takes 0x41, 0x81 and 0xC1, whatever their flags. Purging category 1 takes
  // just the deleted ones, 0x81 and 0xC1. No record is in category 9, so that purge changes
  // nothing.
  const Case cases[] = {
      {kRemoveAllRecords, kAllCategories, {}},
      {kRemoveAllRecords, 1, {0x00, 0x82}},
      {kPurgeDeletedRecords, kAllCategories, {0x00, 0x41}},
      {kPurgeDeletedRecords, 1, {0x00, 0x41, 0x82}},
      {kPurgeDeletedRecords, 9, all},
  };
  CreateRecordDatabase("Set");
  for (const Case& c : cases) {
    SCOPED_TRACE("selector " + std::to_string(c.selector) + " category " +
                 std::to_string(c.category));
    // The cases share one database, so each begins by clearing what the one before it left.
    store.RemoveRecordSet("Set", kRemoveAllRecords, kAllCategories);
    // Splits each byte into category and flags, which the store joins again, so the stored
    // attributes can be compared directly with the list.
    for (const std::uint8_t stored : all) {
      store.WriteRecord("Set", 0, static_cast<std::uint8_t>(stored & 0x0F),
                        static_cast<std::uint8_t>(stored & 0xF0), {stored});
    }
    store.RemoveRecordSet("Set", c.selector, c.category);
    std::vector<std::uint8_t> kept;
    for (const PalmRecord& record : Records("Set")) kept.push_back(record.storedAttributes);
    EXPECT_EQ(kept, c.kept);
  }
}

TEST_F(PalmStoreTest, UnknownSelectorFails) {
  CreateRecordDatabase("Set");
  // An unknown selector must raise an error, since taking it for one of the known ones could
  // delete records.
  EXPECT_THROW(store.RemoveRecordSet("Set", 2, kAllCategories), Error);
}

TEST_F(PalmStoreTest, AppInfoBlockIsWrittenReplacedAndSurvivesRecordChanges) {
  CreateRecordDatabase("Protocol-Tqvs");
  EXPECT_TRUE(store.Load("Protocol-Tqvs")->database().appInfo.empty());
  // The block shrinks from 300 bytes to 2 further down. It lies before the records in the file, so
  // their offsets change with it, and the last checks make sure their data does not.
  store.WriteAppInfoBlock("Protocol-Tqvs", Bytes(300, 7));
  store.WriteRecord("Protocol-Tqvs", 0, 0, 0, {1, 2});
  store.WriteAppInfoBlock("Protocol-Tqvs", {5, 6});
  store.WriteRecord("Protocol-Tqvs", 0, 0, 0, {3});
  const auto database = store.Load("Protocol-Tqvs");
  EXPECT_EQ(database->database().appInfo, (Bytes{5, 6}));
  ASSERT_EQ(database->database().records.size(), 2u);
  EXPECT_EQ(database->database().records[0].data, (Bytes{1, 2}));
}

TEST_F(PalmStoreTest, MissingDatabaseRaisesTheNotFoundNumber) {
  // The calls are wrapped in functions so that one loop can check that each raises the same
  // number.
  for (const auto& operation : std::vector<std::function<void()>>{
           [&] { store.Information("Nothing"); },
           [&] { store.Remove("Nothing"); },
           [&] { store.WriteRecord("Nothing", 0, 0, 0, {}); },
           [&] { store.RemoveRecordSet("Nothing", 0, 255); },
       }) {
    try {
      operation();
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      // The number has its top bit set and would be negative as a signed value, so both sides are
      // compared as unsigned.
      EXPECT_EQ(static_cast<std::uint32_t>(error.number()), 0x80042010u);
    }
  }
  EXPECT_FALSE(store.Exists("Nothing"));
}

TEST_F(PalmStoreTest, CreatingAnExistingNameFailsAndKeepsTheDatabase) {
  CreateRecordDatabase("Protocol-Tqvs");
  store.WriteRecord("Protocol-Tqvs", 0, 0, 0, {1});
  // A resource database would get a .prc file next to the .pdb one, so no file would be in the
  // way. The name alone has to be enough for the refusal.
  for (const bool resource : {false, true}) {
    try {
      store.Create({"Protocol-Tqvs", "Tqvs", "DATA", 0, 1, resource});
      FAIL() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.number(), kErrDatabaseExists);
    }
  }
  EXPECT_EQ(Records("Protocol-Tqvs").size(), 1u);
}

TEST_F(PalmStoreTest, CreateRejectsBadNamesAndCodes) {
  // In turn: an empty name, a name of 32 characters, a creator of three characters and a type of
  // five. Both codes must have exactly four.
  const NewDatabase bad[] = {
      {"", "Tqvs", "DATA", 0, 1, false},
      {std::string(32, 'x'), "Tqvs", "DATA", 0, 1, false},
      {"Good", "Tqv", "DATA", 0, 1, false},
      {"Good", "Tqvs", "DATAX", 0, 1, false},
  };
  for (const NewDatabase& description : bad) {
    try {
      store.Create(description);
      ADD_FAILURE() << "created " << description.name;
    } catch (const Error& error) {
      EXPECT_EQ(error.number(), kErrHandheld);
    }
  }
  // The refused descriptions must not leave a database behind.
  EXPECT_TRUE(store.DatabaseNames().empty());
  // 31 characters is the longest name that fits, as the 32-byte name field also needs a closing
  // zero byte.
  store.Create({std::string(31, 'x'), "Tqvs", "DATA", 0, 1, false});
  EXPECT_TRUE(store.Exists(std::string(31, 'x')));
}

TEST_F(PalmStoreTest, ResourceDatabaseIsAPrcFileWithTheGivenFlags) {
  store.Create({"Prefs", "Tqvs", "rsrc", 8, 3, true});
  EXPECT_TRUE(fs::exists(handheld.path() / "Prefs.prc"));
  const DatabaseInfo info = store.Information("Prefs");
  EXPECT_TRUE(info.resource);
  EXPECT_EQ(info.recordCount, 0);
  const PalmHeader& header = store.Load("Prefs")->database().header;
  // The given flags are kept, and the store adds the resource flag itself.
  EXPECT_EQ(header.attributes, 8 | kResourceDatabase);
  EXPECT_EQ(header.version, 3);
  // WriteRecord is for record databases, and this one is refused although it exists.
  EXPECT_THROW(store.WriteRecord("Prefs", 0, 0, 0, {1}), Error);
}

TEST_F(PalmStoreTest, RemoveDeletesTheDatabase) {
  CreateRecordDatabase("Session-Tqvs");
  store.Remove("Session-Tqvs");
  EXPECT_FALSE(store.Exists("Session-Tqvs"));
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(handheld.path())) left.push_back(entry.path());
  // Just the lock file remains, so removal takes the database's journal along with its file.
  EXPECT_EQ(left, std::vector<fs::path>{handheld.path() / kStoreLockFileName});
}

TEST_F(PalmStoreTest, NamesMapToFilesInsideTheFolderAndBack) {
  struct Case {
    std::string name;
    std::string file;
  };
  // Characters with a meaning in paths, and the percent sign itself, become % and two hex digits.
  // The two UTF-8 bytes C3 A9 become the single byte E9 first, which is why that name gets one
  // escape and not two.
  const Case cases[] = {
      {"Session-Tqvs", "Session-Tqvs.pdb"},   {"../x", "%2E%2E%2Fx.pdb"},
      {"/etc/passwd", "%2Fetc%2Fpasswd.pdb"}, {"a b.c", "a%20b%2Ec.pdb"},
      {"Caf\xC3\xA9", "Caf%E9.pdb"},          {"%41", "%2541.pdb"},
  };
  for (const Case& c : cases) {
    CreateRecordDatabase(c.name);
    EXPECT_TRUE(fs::is_regular_file(handheld.path() / c.file)) << c.name;
    EXPECT_EQ(store.Information(c.name).name, c.name);
  }
  // Had the name been used as a path, the file would have landed in the parent folder.
  EXPECT_FALSE(fs::exists(handheld.path().parent_path() / "x.pdb"));
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.name);
  // The store lists names in sorted order, so the expected names are sorted too.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(store.DatabaseNames(), expected);
}

TEST(PalmFileNameTest, OnlyCanonicalStemsDecode) {
  EXPECT_EQ(DecodeDatabaseFileStem("%2E%2E%2Fx"), std::optional<std::string>("../x"));
  // Each of these differs from what encoding would produce: a bare dot, lower-case hex digits, an
  // escaped letter that needs no escape, two escapes cut short and a bare space. Refusing them
  // keeps one file name per database name.
  for (const char* foreign : {"a.b", "%2e", "%41", "%4", "%", "a b"}) {
    EXPECT_EQ(DecodeDatabaseFileStem(foreign), std::nullopt) << foreign;
  }
}

TEST_F(PalmStoreTest, ListingSkipsHiddenAndForeignFiles) {
  CreateRecordDatabase("Session-Tqvs");
  // Left out for different reasons: a leading dot, an extension that is not a database's, and
  // a.b.pdb because its stem has an unescaped dot.
  for (const char* other : {".hidden.pdb", "notes.txt", "a.b.pdb", "sync.log"}) {
    std::ofstream(handheld.path() / other) << "x";
  }
  EXPECT_EQ(store.DatabaseNames(), std::vector<std::string>{"Session-Tqvs"});
}

TEST_F(PalmStoreTest, DamagedFileIsReportedNotTrusted) {
  // Nine bytes, far short of the 78-byte header.
  std::ofstream(handheld.path() / "Broken.pdb") << "too short";
  try {
    store.Load("Broken");
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.number(), kErrHandheld);
    EXPECT_NE(std::string(error.what()).find("not a valid Palm database"), std::string::npos);
  }
}

}  // namespace
}  // namespace ardeno::platform
