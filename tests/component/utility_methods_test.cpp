// The ten methods of CSolvaneUtil over a real handheld folder, each case run
// through the interface's function table and through dispatch by id.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/palm_store.h"
#include "platform/sync_suite.h"
#include "tests/component/component_fixture.h"
#include "tests/component/utility_calls.h"
#include "tests/support/process_runner.h"

namespace ardeno::component_testing {
namespace {

namespace fs = std::filesystem;
using platform::Bytes;
using testing::MakeRecord;

// The parameter of the suite. Every TEST_P below runs once for each value, and SetUp turns the
// value into the UtilityCalls object the test body uses, so no body needs to know which route it
// is on.
enum class Route { InterfaceTable, DispatchById };

// Runtime errors are compared as results, so the small numbers 6 and 13 go through the same macro
// that ResultOf applies to the number in an error record.
constexpr SolvaneHResult kOverflow = SOLVANE_E_RUNTIME(6);
constexpr SolvaneHResult kTypeMismatch = SOLVANE_E_RUNTIME(13);
// The literal has its top bit set and does not fit a signed 32-bit number, hence the cast. The
// result is negative, which is why ResultOf passes it through unchanged.
constexpr SolvaneHResult kDatabaseNotFound = static_cast<SolvaneHResult>(0x80042010u);

// Fields in the text layout: each text, its terminator, a pad byte after an even length.
Bytes TextLayout(const std::vector<std::string>& fields) {
  // The fields "A" and "BC" become 'A' 0 'B' 'C' 0 0. An empty field has the even length 0 and
  // takes two zero bytes, so each field fills an even number of bytes.
  Bytes bytes;
  for (const std::string& field : fields) {
    bytes.insert(bytes.end(), field.begin(), field.end());
    bytes.push_back(0);
    if (field.size() % 2 == 0) bytes.push_back(0);
  }
  return bytes;
}

// Expected log of a message written with the Palm flag True, which puts the same line in the log
// twice.
std::vector<std::string> Twice(const std::string& line) { return {line, line}; }

// Adds the chosen route and the error record checks to the component fixture, which supplies the
// handheld folder, the export folder and the utility instance.
class UtilityMethodsTest : public ComponentTest, public ::testing::WithParamInterface<Route> {
 protected:
  // The base SetUp comes first because calls_ is built on the inherited util_.
  void SetUp() override {
    ComponentTest::SetUp();
    calls_ = GetParam() == Route::InterfaceTable ? ThroughInterface(util_) : ThroughDispatch(util_);
  }

  // Checks the returned result and the error record against each other as well as against the
  // expected code. The text need only occur somewhere in the description. The ASSERT leaves just
  // this helper, so the calling test carries on after a missing record.
  void ExpectFailure(SolvaneHResult result, SolvaneHResult expected, const std::string& text) {
    EXPECT_EQ(result, expected);
    const std::optional<ErrorRecord> record = TakeErrorRecord();
    ASSERT_TRUE(record.has_value()) << "a failed call leaves an error record";
    EXPECT_EQ(ResultOf(record->number), expected);
    EXPECT_NE(record->description.find(text), std::string::npos) << record->description;
    EXPECT_EQ(record->source, "SolvaneUtility.CSolvaneUtil");
  }

  // An error record carries either a full negative result or a bare runtime number. Number 6
  // becomes SOLVANE_E_RUNTIME(6), which equals kOverflow, while kDatabaseNotFound is already
  // negative and stays as it is.
  static SolvaneHResult ResultOf(std::int32_t number) {
    return number < 0 ? number : SOLVANE_E_RUNTIME(number);
  }

  std::unique_ptr<UtilityCalls> calls_;
};

// --- CreateDB and getnumberoffields ----------------------------------------

struct CreateCase {
  std::int16_t fields;
  // Whole length of the block: 300 bytes before the field entries, 6 for each field and 12 at the
  // end. Six fields give 300 + 36 + 12 = 348.
  std::size_t blockSize;
};

TEST_P(UtilityMethodsTest, CreateDBWritesTheApplicationInfoBlockForItsFieldCount) {
  // Both ends of the allowed range and one value between them. Each count gets a database name of
  // its own, so no case meets the database of an earlier one.
  for (const CreateCase& c : {CreateCase{0, 312}, CreateCase{6, 348}, CreateCase{255, 1842}}) {
    SCOPED_TRACE(c.fields);
    const std::string name = "Created" + std::to_string(c.fields);
    const Outcome<SolvaneBool> created = calls_->CreateDB(name, c.fields, "Abcd");
    ASSERT_EQ(created.result, SOLVANE_S_OK);
    EXPECT_EQ(created.value, SOLVANE_TRUE);

    const auto database = handheld_.Load(name);
    EXPECT_EQ(database->header.creator, "Abcd");
    EXPECT_EQ(database->header.type, "USER");
    EXPECT_EQ(database->header.version, 1);
    EXPECT_TRUE(database->records.empty());
    const Bytes& block = database->appInfo;
    ASSERT_EQ(block.size(), c.blockSize);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 2), (Bytes{0x00, 0x06}));
    // Building the string from a pointer stops at the first zero byte, so only the label is
    // compared and not the rest of its 16-byte slot. The slots start at 2, 18 and 34.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[2])), "Unfiled");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[18])), "Business");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[34])), "Personal");
    // The remaining 13 slots of 16 bytes run from 50 up to 258, and all 208 bytes must be zero.
    EXPECT_EQ(std::count(block.begin() + 50, block.begin() + 258, 0), 208) << "13 empty labels";
    for (std::uint8_t id = 0; id < 16; ++id) EXPECT_EQ(block[258 + id], id);
    EXPECT_EQ(block[274], 15);
    EXPECT_EQ(block[275], 0);
    EXPECT_EQ(Bytes(block.begin() + 276, block.begin() + 295),
              (Bytes{0, 0, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The count is a single byte, which is why 255 is the largest count CreateDB accepts.
    EXPECT_EQ(block[295], c.fields);
    EXPECT_EQ(Bytes(block.begin() + 296, block.begin() + 300), (Bytes{0, 0, 0, 1}));
    // Entries follow each other from offset 300. With 255 fields the last one starts at 1824 and
    // ends just before 1830, where the 12 closing bytes begin. ASSERT stops at the first bad entry
    // instead of reporting hundreds.
    for (int field = 0; field < c.fields; ++field) {
      const auto at = block.begin() + 300 + 6 * field;
      ASSERT_EQ(Bytes(at, at + 6), (Bytes{0, 0, 0, 0, 0, 1})) << "field " << field;
    }
    // The parentheses matter: Bytes(12, 5) is twelve bytes of value 5, while braces would make the
    // two bytes 12 and 5.
    EXPECT_EQ(Bytes(block.end() - 12, block.end()), Bytes(12, 5));

    // Reads the count back through the same route, so writer and reader must agree on where it is
    // stored.
    const Outcome<std::int16_t> count = calls_->getnumberoffields(name);
    EXPECT_EQ(count.result, SOLVANE_S_OK);
    EXPECT_EQ(count.value, c.fields);
  }
}

TEST_P(UtilityMethodsTest, CreateDBOnAnExistingNameIsFalseAndLeavesItAlone) {
  // Creator, block and record all differ from what CreateDB would write, so even a partial
  // overwrite shows in one of the checks below.
  handheld_.AddDatabase("Taken", {MakeRecord({1, 2, 3})}, Bytes(300, 7), "Orig");
  const Outcome<SolvaneBool> created = calls_->CreateDB("Taken", 6, "Tqvs");
  EXPECT_EQ(created.result, SOLVANE_S_OK);
  EXPECT_EQ(created.value, SOLVANE_FALSE);
  EXPECT_EQ(TakeErrorRecord(), std::nullopt) << "False is no failed call";
  const auto database = handheld_.Load("Taken");
  EXPECT_EQ(database->header.creator, "Orig");
  EXPECT_EQ(database->appInfo, Bytes(300, 7));
  ASSERT_EQ(database->records.size(), 1u);
  EXPECT_EQ(database->records[0].data, (Bytes{1, 2, 3}));
}

TEST_P(UtilityMethodsTest, CreateDBWithAFieldCountOutside0To255FailsBeforeCreating) {
  // The nearest values outside each end, and the largest number the 16-bit argument can hold.
  for (const std::int16_t fields : {std::int16_t{-1}, std::int16_t{256}, std::int16_t{32767}}) {
    SCOPED_TRACE(fields);
    const Outcome<SolvaneBool> created = calls_->CreateDB("Never", fields, "Tqvs");
    EXPECT_EQ(created.value, SOLVANE_FALSE);
    ExpectFailure(created.result, kOverflow, "Overflow");
    // A failed call must not leave a half-made database behind under the requested name.
    EXPECT_FALSE(handheld_.HasDatabase("Never"));
  }
}

TEST_P(UtilityMethodsTest, CreateDBFailsQuietlyWhenTheSyncSuiteRefuses) {
  // The creator has seven characters where a Palm creator id has four. Unlike a field count out of
  // range, this refusal comes back as a plain False with a successful result.
  const Outcome<SolvaneBool> created = calls_->CreateDB("BadCreator", 2, "TooLong");
  EXPECT_EQ(created.result, SOLVANE_S_OK);
  EXPECT_EQ(created.value, SOLVANE_FALSE);
  EXPECT_TRUE(handheld_.SyncLog().empty()) << "no log line either way";
}

TEST_P(UtilityMethodsTest, GetnumberoffieldsOfAMissingDatabaseReachesTheCaller) {
  ExpectFailure(calls_->getnumberoffields("Nowhere").result, kDatabaseNotFound, "Nowhere");
}

// --- dbexist, cleardb, writerec -----------------------------------------------

TEST_P(UtilityMethodsTest, DbexistCleardbAndWriterecKeepTheirNamesakesBehaviour) {
  EXPECT_EQ(calls_->dbexist("Box").value, SOLVANE_FALSE);
  ASSERT_EQ(calls_->CreateDB("Box", 2, "Tqvs").value, SOLVANE_TRUE);
  EXPECT_EQ(calls_->dbexist("Box").value, SOLVANE_TRUE);

  // The record image is 'A' 0 'B' 'C' 0 0, matching the two fields the database was created with.
  // It must be stored byte for byte.
  ByteArrayVariant record(TextLayout({"A", "BC"}));
  const Outcome<SolvaneVarType> written = calls_->writerec("Box", record.get());
  EXPECT_EQ(written.result, SOLVANE_S_OK);
  EXPECT_EQ(written.value, SOLVANE_VT_EMPTY);
  ASSERT_EQ(handheld_.Load("Box")->records.size(), 1u);
  EXPECT_EQ(handheld_.Load("Box")->records[0].data, TextLayout({"A", "BC"}));
  EXPECT_EQ(handheld_.Load("Box")->records[0].storedAttributes, 0);

  // Action 1 removes the records and keeps the database, so Load still finds it. Action 0, used
  // next, removes the database itself.
  const Outcome<SolvaneBool> emptied = calls_->cleardb("Box", 1);
  EXPECT_EQ(emptied.value, SOLVANE_TRUE);
  EXPECT_TRUE(handheld_.Load("Box")->records.empty());
  EXPECT_EQ(calls_->cleardb("Box", 0).value, SOLVANE_TRUE);
  EXPECT_EQ(calls_->dbexist("Box").value, SOLVANE_FALSE);
  EXPECT_EQ(calls_->cleardb("Box", 0).value, SOLVANE_TRUE)
      << "a missing database counts as removed";
}

TEST_P(UtilityMethodsTest, WriterecFailuresReachTheCaller) {
  ByteArrayVariant record(Bytes{1, 0});
  ExpectFailure(calls_->writerec("Missing", record.get()).result, kDatabaseNotFound, "Missing");

  ASSERT_EQ(calls_->CreateDB("Box", 1, "Tqvs").value, SOLVANE_TRUE);
  // The variant below only points at the text held by notBytes, so notBytes has to live until the
  // call has returned.
  Text notBytes("text");
  SolvaneVariant text{};
  text.vt = SOLVANE_VT_BSTR;
  text.bstrVal = notBytes.get();
  ExpectFailure(calls_->writerec("Box", text).result, kTypeMismatch, "Type mismatch");
  // The type is refused before anything is stored, so the database that does exist stays empty.
  EXPECT_TRUE(handheld_.Load("Box")->records.empty());
}

TEST_P(UtilityMethodsTest, WriterecFollowsVariantReferencesButRefusesLoopsAndLongChains) {
  ASSERT_EQ(calls_->CreateDB("Box", 1, "Tqvs").value, SOLVANE_TRUE);
  ByteArrayVariant record(Bytes{'A', 0});
  // chain[0] refers to chain[1], ... the last to the byte array.
  auto reference_chain = [&](std::size_t length) {
    // The vector gets its full size at once because its elements point at each other, and growing
    // it would move them. Returning it hands over the same storage, so the pointers stay valid in
    // the caller, whereas a copy would still point into the old vector.
    std::vector<SolvaneVariant> chain(length);
    for (std::size_t i = 0; i < length; ++i) {
      chain[i].vt = SOLVANE_VT_VARIANT | SOLVANE_VT_BYREF;
      // With length 3 the chain runs chain[0], chain[1], chain[2], record. With length 1 the only
      // element refers straight to the record.
      chain[i].pvarVal = i + 1 < length ? &chain[i + 1] : &record.get();
    }
    return chain;
  };
  // Both lengths must reach the byte array, and each writes one record. These are the two records
  // counted at the end.
  for (const std::size_t length : {1u, 3u}) {
    std::vector<SolvaneVariant> chain = reference_chain(length);
    EXPECT_EQ(calls_->writerec("Box", chain[0]).result, SOLVANE_S_OK) << length;
  }

  // Neither chain contains a loop, so they are refused for length alone. Together with the
  // accepted length 3 this leaves the exact limit open between 3 and 20.
  const std::vector<std::size_t> too_long = {20, 100000};
  for (const std::size_t length : too_long) {
    std::vector<SolvaneVariant> chain = reference_chain(length);
    ExpectFailure(calls_->writerec("Box", chain[0]).result, SOLVANE_E_INVALIDARG,
                  "Invalid argument");
  }
  SolvaneVariant self{};
  self.vt = SOLVANE_VT_VARIANT | SOLVANE_VT_BYREF;
  self.pvarVal = &self;
  ExpectFailure(calls_->writerec("Box", self).result, SOLVANE_E_INVALIDARG, "loop");
  // A loop through two variants. A check that only compared a variant with its own pointer would
  // miss it.
  SolvaneVariant first{}, second{};
  first.vt = second.vt = SOLVANE_VT_VARIANT | SOLVANE_VT_BYREF;
  first.pvarVal = &second;
  second.pvarVal = &first;
  ExpectFailure(calls_->writerec("Box", first).result, SOLVANE_E_INVALIDARG, "loop");
  EXPECT_EQ(handheld_.Load("Box")->records.size(), 2u) << "only the sound chains wrote";
}

// --- getsettings -------------------------------------------------------------

struct SettingCase {
  // The name passed to getsettings, which is compared with the first field of the settings
  // records.
  const char* setting;
  std::vector<std::vector<std::string>> records;  // settings records in the text layout
  const char* value;
};

TEST_P(UtilityMethodsTest, GetsettingsReadsWhatTheToolboxWritesIntoSystemDB) {
  // The names have four, five and three letters, so both paddings of the text layout occur in
  // records written by the real program. One value contains a space.
  const std::vector<std::pair<std::string, std::string>> settings = {
      {"USER", "P042"}, {"LANG5", "en"}, {"ZIP", "x y"}};
  for (const auto& [name, value] : settings) {
    const testing::ProcessResult run =
        testing::RunProcess({testing::BuiltProgram("ardeno"), "handheld", "setting",
                             handheld_.path().string(), "SystemDB", name, value});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }
  // Reading starts only after all settings are written, so a later setting that displaced an
  // earlier one would be noticed.
  for (const auto& [name, value] : settings) {
    EXPECT_EQ(calls_->getsettings(name).value, value) << name;
  }
}

TEST_P(UtilityMethodsTest, GetsettingsReadsSystemDBInTheTextLayout) {
  const std::vector<SettingCase> cases = {
      // An even-length name is followed by two zero bytes, an odd-length one by one.
      {"USER", {{"USER", "P042"}}, "P042"},
      {"PHONE", {{"PHONE", "555"}}, "555"},
      {"USER", {{"LANG", "en"}, {"USER", "P042"}}, "P042"},
      {"A", {{"A", "x"}}, "x"},
      {"USER", {{"USER", ""}}, ""},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.setting);
    std::vector<platform::HandheldRecord> records;
    // The record for USER and P042 takes 12 bytes: four letters and two zeros for the name, then
    // the same for the value.
    for (const auto& fields : c.records) records.push_back(MakeRecord(TextLayout(fields)));
    handheld_.AddDatabase("SystemDB", records);
    handheld_.ClearSyncLog();

    const Outcome<std::string> value = calls_->getsettings(c.setting);
    EXPECT_EQ(value.result, SOLVANE_S_OK);
    EXPECT_EQ(value.value, c.value);
    // An empty value that was found is not logged. This is how the last case differs from a
    // setting that is missing, which also returns an empty string.
    EXPECT_TRUE(handheld_.SyncLog().empty());
    // Removes the database so that the next case can add its own SystemDB under the same name.
    ASSERT_EQ(calls_->cleardb("SystemDB", 0).value, SOLVANE_TRUE);
  }
}

TEST_P(UtilityMethodsTest, GetsettingsLogsWhyItHasNoValue) {
  // The three steps go one stage further each time: no database, a database without records, and
  // records without the wanted name. Each stage has a message of its own, so the log is cleared
  // between them.
  const Outcome<std::string> noDatabase = calls_->getsettings("USER");
  EXPECT_EQ(noDatabase.result, SOLVANE_S_OK);
  EXPECT_EQ(noDatabase.value, "");
  EXPECT_EQ(handheld_.SyncLog(), Twice("System Database not Found"));

  handheld_.AddDatabase("SystemDB");
  handheld_.ClearSyncLog();
  EXPECT_EQ(calls_->getsettings("USER").value, "");
  EXPECT_EQ(handheld_.SyncLog(),
            Twice("No system preferences set, please configure Palm application"));

  ASSERT_EQ(calls_->cleardb("SystemDB", 0).value, SOLVANE_TRUE);
  handheld_.AddDatabase("SystemDB", {MakeRecord(TextLayout({"LANG", "en"}))});
  handheld_.ClearSyncLog();
  EXPECT_EQ(calls_->getsettings("USER").value, "");
  EXPECT_EQ(handheld_.SyncLog(), Twice("System Preference: USER not found"));
}

TEST_P(UtilityMethodsTest, GetsettingsIgnoresTheMainProgramsSettingsDatabase) {
  // The record would answer P042 if this database were consulted, so the empty value shows that
  // only SystemDB is read.
  handheld_.AddDatabase("Personalization-Tqvs", {MakeRecord(TextLayout({"USER", "P042"}))});
  EXPECT_EQ(calls_->getsettings("USER").value, "");
  EXPECT_EQ(handheld_.SyncLog(), Twice("System Database not Found"));
}

// --- PalmDB2XML and readaction -------------------------------------------------

TEST_P(UtilityMethodsTest, PalmDB2XMLOfADatabaseWithoutRecordsIsEmpty) {
  ASSERT_EQ(calls_->CreateDB("Empty", 3, "Tqvs").value, SOLVANE_TRUE);
  const Outcome<std::string> table = calls_->PalmDB2XML("Empty", 3);
  EXPECT_EQ(table.result, SOLVANE_S_OK);
  // No records means an empty string, not a table element without rows, and no line about records
  // read.
  EXPECT_EQ(table.value, "");
  EXPECT_TRUE(handheld_.SyncLog().empty());
}

TEST_P(UtilityMethodsTest, PalmDB2XMLGivesEveryRecordInTheEscapedTextLayout) {
  // The fields cover a character that needs escaping, an apostrophe and an empty text. The extra
  // arguments 0x40 and 3 of the second record must leave no trace in the output.
  handheld_.AddDatabase("Filled", {MakeRecord(TextLayout({"AB", "C", "x<y"})),
                                   MakeRecord(TextLayout({"Tom's", "", "5"}), 0x40, 3)});
  const Outcome<std::string> table = calls_->PalmDB2XML("Filled", 3);
  EXPECT_EQ(table.result, SOLVANE_S_OK);
  // Text is escaped twice, first for XML and then with percent codes: x<y becomes x&#60;y and then
  // x%26%2360%3By. An apostrophe comes out doubled, an empty field keeps its pair of tags, and
  // spaces stay as they are.
  EXPECT_EQ(table.value,
            "%3Ctable name %3D%22Filled%22%3E"
            "%3CR%3E%3CF1%3EAB%3C%2FF1%3E%3CF2%3EC%3C%2FF2%3E%3CF3%3Ex%26%2360%3By%3C%2FF3%3E"
            "%3C%2FR%3E"
            "%3CR%3E%3CF1%3ETom%26apos%3B%26apos%3Bs%3C%2FF1%3E%3CF2%3E%3C%2FF2%3E"
            "%3CF3%3E5%3C%2FF3%3E%3C%2FR%3E"
            "%3C%2Ftable%3E");
  EXPECT_EQ(handheld_.SyncLog(), std::vector<std::string>{"Read 2 records from database: Filled"});
}

TEST_P(UtilityMethodsTest, PalmDB2XMLPurgesTheRecordsMarkedDeletedFirst) {
  handheld_.AddDatabase("Mixed", {MakeRecord(TextLayout({"keep"})),
                                  MakeRecord(TextLayout({"gone"}), platform::kRecordDeleted)});
  const Outcome<std::string> table = calls_->PalmDB2XML("Mixed", 1);
  EXPECT_EQ(
      table.value,
      "%3Ctable name %3D%22Mixed%22%3E%3CR%3E%3CF1%3Ekeep%3C%2FF1%3E%3C%2FR%3E%3C%2Ftable%3E");
  EXPECT_EQ(handheld_.SyncLog(), std::vector<std::string>{"Read 1 record from database: Mixed"});
  // The purge changes the stored database and not just the returned text: the deleted record is
  // gone from the folder afterwards.
  ASSERT_EQ(handheld_.Load("Mixed")->records.size(), 1u);
}

TEST_P(UtilityMethodsTest, PalmDB2XMLOfAMissingDatabaseLogsWhy) {
  const Outcome<std::string> table = calls_->PalmDB2XML("Nowhere", 2);
  EXPECT_EQ(table.result, SOLVANE_S_OK);
  EXPECT_EQ(table.value, "");
  const std::vector<std::string> log = handheld_.SyncLog();
  ASSERT_EQ(log.size(), 2u) << "the description, with Palm True";
  EXPECT_NE(log[0].find("Nowhere"), std::string::npos) << log[0];
}

TEST_P(UtilityMethodsTest, PalmDB2XMLFailingAfterTheDatabaseIsFoundLogsNothing) {
  // Found, but a resource database has no record adapter to read it through.
  platform::PalmStore(handheld_.path()).Create({"Resources", "Tqvs", "code", 0, 1, true});
  // To the caller this looks the same as a missing database, a successful result with an empty
  // string. Only the log tells the two apart.
  const Outcome<std::string> table = calls_->PalmDB2XML("Resources", 2);
  EXPECT_EQ(table.result, SOLVANE_S_OK);
  EXPECT_EQ(table.value, "");
  EXPECT_TRUE(handheld_.SyncLog().empty());
}

TEST_P(UtilityMethodsTest, ReadactionWritesTheEscapedDocumentOfTheLibrarysExport) {
  // readaction takes no field count, so the database has to carry one in its information block,
  // and CreateDB writes it.
  ASSERT_EQ(calls_->CreateDB("Answers", 2, "Tqvs").value, SOLVANE_TRUE);
  ByteArrayVariant record(TextLayout({"Q1", "yes"}));
  ASSERT_EQ(calls_->writerec("Answers", record.get()).result, SOLVANE_S_OK);

  const Outcome<SolvaneBool> read = calls_->readaction("Answers");
  EXPECT_EQ(read.result, SOLVANE_S_OK);
  EXPECT_EQ(read.value, SOLVANE_TRUE);
  // The table has the form PalmDB2XML gives, wrapped in an XML declaration and a database element.
  // The dot in 1.0 is escaped too, while the closing line break is written plain.
  EXPECT_EQ(testing::ReadFileText(exports_ / "Answers.txt"),
            "%3C%3Fxml version%3D%221%2E0%22 standalone%3D%22yes%22%3F%3E%3Cdatabase%3E"
            "%3Ctable name %3D%22Answers%22%3E"
            "%3CR%3E%3CF1%3EQ1%3C%2FF1%3E%3CF2%3Eyes%3C%2FF2%3E%3C%2FR%3E"
            "%3C%2Ftable%3E%3C%2Fdatabase%3E\r\n");
}

TEST_P(UtilityMethodsTest, ReadactionWithNothingToWriteIsTrueWithoutAFile) {
  // A missing database and an empty one both count as success, so True does not mean that an
  // export file exists.
  EXPECT_EQ(calls_->readaction("Nowhere").value, SOLVANE_TRUE);
  ASSERT_EQ(calls_->CreateDB("Empty", 2, "Tqvs").value, SOLVANE_TRUE);
  EXPECT_EQ(calls_->readaction("Empty").value, SOLVANE_TRUE);
  EXPECT_TRUE(fs::is_empty(exports_));
}

TEST_P(UtilityMethodsTest, ReadactionOfADatabaseWithoutFieldCountReachesTheCaller) {
  // Added without an information block, so there is no count to read. Unlike the missing database
  // above, this fails the call.
  handheld_.AddDatabase("NoBlock", {MakeRecord(TextLayout({"x"}))});
  const Outcome<SolvaneBool> read = calls_->readaction("NoBlock");
  EXPECT_TRUE(SOLVANE_FAILED(read.result));
  EXPECT_TRUE(TakeErrorRecord().has_value());
  EXPECT_TRUE(fs::is_empty(exports_));
}

// --- postrec and writelog -------------------------------------------------------

TEST_P(UtilityMethodsTest, PostrecWritesTheExportFile) {
  EXPECT_EQ(calls_->postrec("some text", "Table").value, SOLVANE_TRUE);
  EXPECT_EQ(testing::ReadFileText(exports_ / "Table.txt"), "some text\r\n");
  // An empty table name falls back to outfile.txt, and a name that leads out of the export folder
  // gives False.
  EXPECT_EQ(calls_->postrec("other", "").value, SOLVANE_TRUE);
  EXPECT_EQ(testing::ReadFileText(exports_ / "outfile.txt"), "other\r\n");
  EXPECT_EQ(calls_->postrec("x", "../escape").value, SOLVANE_FALSE);
}

TEST_P(UtilityMethodsTest, PostrecAndReadactionAreFalseWhenTheFileCannotBeWritten) {
  // A folder where the export file should be: every write fails as a full disk would.
  fs::create_directory(exports_ / "Full.txt");
  EXPECT_EQ(calls_->postrec("some text", "Full").value, SOLVANE_FALSE);
  const std::vector<std::string> log = handheld_.SyncLog();
  // One line and not two, so this failure is logged without the Palm flag.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Full.txt"), std::string::npos) << log[0];

  // The database is called Full so that its export aims at the same blocked Full.txt.
  ASSERT_EQ(calls_->CreateDB("Full", 1, "Tqvs").value, SOLVANE_TRUE);
  ByteArrayVariant record(TextLayout({"a"}));
  ASSERT_EQ(calls_->writerec("Full", record.get()).result, SOLVANE_S_OK);
  EXPECT_EQ(calls_->readaction("Full").value, SOLVANE_FALSE);
}

TEST_P(UtilityMethodsTest, WritelogAddsOneEntryOrTwoForThePalm) {
  const Outcome<SolvaneVarType> once = calls_->writelog("plain line", SOLVANE_FALSE);
  EXPECT_EQ(once.result, SOLVANE_S_OK);
  EXPECT_EQ(once.value, SOLVANE_VT_EMPTY);
  EXPECT_EQ(calls_->writelog("for the Palm", SOLVANE_TRUE).result, SOLVANE_S_OK);
  // The whole log is compared, so the order of the calls and the single entry of the first one are
  // checked together.
  EXPECT_EQ(handheld_.SyncLog(),
            (std::vector<std::string>{"plain line", "for the Palm", "for the Palm"}));
}

TEST_P(UtilityMethodsTest, OutsideAHotSyncTheSyncSuitesFailureReachesTheCaller) {
  handheld_.EndSession();
  const Outcome<SolvaneVarType> logged = calls_->writelog("line", SOLVANE_FALSE);
  EXPECT_TRUE(SOLVANE_FAILED(logged.result));
  const std::optional<ErrorRecord> record = TakeErrorRecord();
  ASSERT_TRUE(record.has_value());
  // The code itself is left open here. What counts is that the error record and the returned
  // result name the same failure.
  EXPECT_EQ(ResultOf(record->number), logged.result);
  EXPECT_NE(record->description.find("HotSync"), std::string::npos) << record->description;
  EXPECT_EQ(calls_->dbexist("Anything").value, SOLVANE_FALSE) << "dbexist absorbs every failure";
}

INSTANTIATE_TEST_SUITE_P(Routes, UtilityMethodsTest,
                         ::testing::Values(Route::InterfaceTable, Route::DispatchById),
                         [](const auto& route) {
                           // These names become the suffix of each test name, where GoogleTest
                           // accepts only letters, digits and underscores.
                           return route.param == Route::InterfaceTable ? "InterfaceTable"
                                                                       : "DispatchById";
                         });

}  // namespace
}  // namespace ardeno::component_testing
