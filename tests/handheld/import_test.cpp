// Carrying table exchange documents out on a real handheld folder: create,
// delete and read tables, the sync log lines, and the records written.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"
#include "handheld/synch.h"
#include "handheld/xml_document.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/folder_sync_suite.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/session_folder.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using platform::Bytes;
using testing::MakeRecord;
using testing::SessionFolder;
using Lines = std::vector<std::string>;

// A sync log line written with Palm set appears twice.
Lines Palm(const std::string& line) { return {line, line}; }

// Puts the parts one after another in the order given, so an expected log can mix lines that
// appear once, as a braced single line, with the doubled lines of Palm.
Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The order of the attributes matters: the importer takes the action from the third attribute,
// whatever its name. Values go in unescaped, so a name with an ampersand gives a malformed
// document, which one test relies on.
std::string Table(const std::string& name, const std::string& numfields, const std::string& action,
                  const std::string& rows, const std::string& creator = "Tqvs") {
  return "<table name=\"" + name + "\" numfields=\"" + numfields + "\" action=\"" + action +
         "\" creatorid=\"" + creator + "\" >" + rows + "</table>";
}

std::string Document(const std::string& tables) {
  return "<database>" + tables + "\r\n</database>";
}

// Fields are numbered from 1: Row({"a", "b"}) gives <R><F1>a</F1><F2>b</F2></R>. The text is not
// escaped, so a caller can pass a CDATA section as a field.
std::string Row(const std::vector<std::string>& fields) {
  std::string row = "<R>";
  for (std::size_t k = 1; k <= fields.size(); ++k) {
    row += "<F" + std::to_string(k) + ">" + fields[k - 1] + "</F" + std::to_string(k) + ">";
  }
  return row + "</R>";
}

// The raw bytes of each record in stored order. The database must exist, because the result of
// Load is dereferenced unchecked; an existing database without records gives an empty list.
std::vector<Bytes> RecordImages(const SessionFolder& handheld, const std::string& name) {
  std::vector<Bytes> images;
  const auto database = handheld.Load(name);
  for (const auto& record : database->records) images.push_back(record.data);
  return images;
}

class ImportTest : public ::testing::Test {
 protected:
  // Drops the success result; tests that need it call insertxmlpalmrecs themselves.
  void Apply(const std::string& document) { CSynch().insertxmlpalmrecs(document); }

  SessionFolder handheld;
  testing::RecordingDialogs dialogs;
  // Declared after dialogs because it holds a pointer to it: members are destroyed in reverse
  // order, so the environment goes before the object it points to.
  platform::ScopedEnvironment environment{{&dialogs, nullptr, nullptr, nullptr}};
};

TEST_F(ImportTest, CreateWritesEachRowAsANewRecord) {
  // The old database has another creator and a record of its own, so the checks below show that
  // create replaces a database and does not append to it.
  handheld.AddDatabase("Question-Tqvs", {MakeRecord({9, 9})}, {}, "Oldc");
  Apply(Document(Table("Question-Tqvs", "3", "create",
                       Row({"AB", "", "C  "}) + Row({" lead", "<![CDATA[x&y]]>", "caf\xC3\xA9"}))));

  const auto database = handheld.Load("Question-Tqvs");
  EXPECT_EQ(database->header.creator, "Tqvs");
  EXPECT_EQ(database->header.type, "DATA");
  EXPECT_EQ(database->header.version, 1);
  ASSERT_EQ(database->records.size(), 2u);
  for (const auto& record : database->records) EXPECT_EQ(record.storedAttributes, 0);
  // Each field is its text and a zero byte, with trailing spaces cut: "AB" takes 3 bytes, the
  // empty field 1 and "C  " 2. One zero per field and one more follow, here 4, so the image is 10
  // bytes long.
  EXPECT_EQ(database->records[0].data, (Bytes{65, 66, 0, 0, 67, 0, 0, 0, 0, 0}));
  // Leading spaces stay and the CDATA wrapper is gone. The expected image comes from the program's
  // own encoder, so this line checks the text that reaches the encoder, not how it encodes the
  // last field.
  EXPECT_EQ(database->records[1].data,
            CSolvaneUtil::EncodeRecordImage({" lead", "x&y", "caf\xC3\xA9"}, false));
  EXPECT_EQ(handheld.SyncLog(), Join({{"Inserted 2 records into Palm database: Question-Tqvs"},
                                      Palm("Created DB: Question-Tqvs")}));
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ImportTest, TheRecordsWrittenAreReadableByLibpalmPerl) {
  Apply(Document(Table("Response-Tqvs", "2", "create", Row({"Yes", "1"}) + Row({"No", "22"}))));
  const fs::path file = handheld.SettledFile("Response-Tqvs");
  ASSERT_FALSE(file.empty());
  // Palm::PDB is a reader independent of this program, so a mistake shared by its writer and its
  // own reader would still show. The script prints the header fields, then each record in
  // hexadecimal; Perl and the module must be installed, or the exit status check fails.
  const testing::ProcessResult perl = testing::RunProcess(
      {"/usr/bin/perl", "-MPalm::PDB", "-MPalm::Raw", "-e",
       "my $p = Palm::PDB->new; $p->Load($ARGV[0]);"
       "print join('|', $p->{name}, $p->{creator}, $p->{type}, $p->{version}), \"\\n\";"
       "print unpack('H*', $_->{data}), \"\\n\" for @{$p->{records}};",
       file.string()});
  ASSERT_EQ(perl.exitStatus, 0) << perl.err;
  // In the first record 59 65 73 00 is "Yes" and 31 00 is "1"; the two fields are followed by
  // three zero bytes.
  EXPECT_EQ(perl.out,
            "Response-Tqvs|Tqvs|DATA|1\n"
            "596573003100000000\n"
            "4e6f00323200000000\n");
}

TEST_F(ImportTest, ACreateTableWithoutRowsGivesAnEmptyDatabase) {
  Apply(Document(Table("AUnprompted-Tqvs", "2", "create", "")));
  EXPECT_TRUE(handheld.Load("AUnprompted-Tqvs")->records.empty());
  // Zero is logged with the singular "record", as one is; the plural starts at two.
  EXPECT_EQ(handheld.SyncLog(), Join({{"Inserted 0 record into Palm database: AUnprompted-Tqvs"},
                                      Palm("Created DB: AUnprompted-Tqvs")}));
}

TEST_F(ImportTest, OneRowIsLoggedInTheSingular) {
  Apply(Document(Table("FAlarm-Tqvs", "1", "create", Row({"x"}))));
  EXPECT_EQ(handheld.SyncLog()[0], "Inserted 1 record into Palm database: FAlarm-Tqvs");
}

TEST_F(ImportTest, DeleteRemovesTheDatabaseOrSaysItIsMissing) {
  handheld.AddDatabase("Session-Tqvs");
  // The second table names a database that was never added. That is logged but is no failure, and
  // unlike most lines here each delete line appears once.
  Apply(
      Document(Table("Session-Tqvs", "6", "delete", "") + Table("Answer-Tqvs", "6", "delete", "")));
  EXPECT_FALSE(handheld.HasDatabase("Session-Tqvs"));
  EXPECT_EQ(handheld.SyncLog(),
            (Lines{"Deleted DB: Session-Tqvs",
                   "Could not delete database: Answer-Tqvs because it doesn't exist"}));
}

TEST_F(ImportTest, ReadExportsTheDatabaseIntoTheExportFolder) {
  testing::TemporaryHandheld exportFolder;
  // Declared after exportFolder, so the variable is restored before the folder it names goes away.
  testing::ScopedVariable variable("ARDENO_EXPORT_FOLDER", exportFolder.path().string());
  // Only Question-Tqvs is given this block. Bare-Tqvs has the same record without it and cannot be
  // read, so the block is what a read depends on.
  Bytes block(296, 0);
  block[295] = 1;
  handheld.AddDatabase("Question-Tqvs", {MakeRecord({'Q', 0})}, block);
  handheld.AddDatabase("Bare-Tqvs", {MakeRecord({'Q', 0})});
  Apply(Document(Table("Question-Tqvs", "0", "read", "") + Table("Missing-Tqvs", "0", "read", "") +
                 Table("Bare-Tqvs", "0", "read", "")));
  // The missing database still gets its "Read  DB" line, but no line with a record count.
  // Bare-Tqvs, which exists without the block, is the one reported as unreadable.
  EXPECT_EQ(handheld.SyncLog(), Join({{"Read 1 record from database: Question-Tqvs"},
                                      Palm("Read  DB: Question-Tqvs"),
                                      Palm("Read  DB: Missing-Tqvs"),
                                      Palm("Unable to Read DB: Bare-Tqvs")}));
  EXPECT_TRUE(fs::exists(exportFolder.path() / "Question-Tqvs.txt"));
  EXPECT_FALSE(fs::exists(exportFolder.path() / "Bare-Tqvs.txt"));
}

TEST_F(ImportTest, UnknownActionsAndMisplacedAttributesAreSkipped) {
  // Three ways to miss the action: "Create" fails because the comparison minds case; in the second
  // table numfields stands third, so its value 1 is taken for the action; the last table has no
  // third attribute, which gives an empty action.
  Apply(
      Document(Table("Question-Tqvs", "1", "Create", Row({"x"})) +
               "<table name=\"Response-Tqvs\" action=\"create\" numfields=\"1\" creatorid=\"Tqvs\">"
               "<R><F1>y</F1></R></table>" +
               "<table name=\"Short-Tqvs\" numfields=\"1\"><R><F1>y</F1></R></table>"));
  EXPECT_FALSE(handheld.HasDatabase("Question-Tqvs"));
  EXPECT_FALSE(handheld.HasDatabase("Response-Tqvs"));
  EXPECT_FALSE(handheld.HasDatabase("Short-Tqvs"));
  EXPECT_EQ(handheld.SyncLog(), Join({Palm("Action = Create - Unknown"),
                                      Palm("Action = 1 - Unknown"), Palm("Action =  - Unknown")}));
}

TEST_F(ImportTest, TwoTablesOfOneNameAndANestedTable) {
  // Tables are found at different depths and handled in document order. The second create of the
  // same name replaces the first, so "first" is logged as inserted but does not survive.
  Apply("<database><group><deeper>" + Table("Question-Tqvs", "1", "create", Row({"first"})) +
        "</deeper></group>" +
        Table("Question-Tqvs", "1", "create", Row({"second"}) + Row({"third"})) + "</database>");
  EXPECT_EQ(RecordImages(handheld, "Question-Tqvs"),
            (std::vector<Bytes>{CSolvaneUtil::EncodeRecordImage({"second"}, false),
                                CSolvaneUtil::EncodeRecordImage({"third"}, false)}));
  EXPECT_EQ(handheld.SyncLog(), Join({{"Inserted 1 record into Palm database: Question-Tqvs"},
                                      Palm("Created DB: Question-Tqvs"),
                                      {"Inserted 2 records into Palm database: Question-Tqvs"},
                                      Palm("Created DB: Question-Tqvs")}));
}

TEST_F(ImportTest, FieldCountsThatAreNoNumbers) {
  // Only a text that is wholly a decimal number counts; anything else is 0
  // fields, so every record is one zero byte.
  struct Case {
    const char* numfields;
    // The images of all records expected after the import, one for the single row.
    std::vector<Bytes> images;
  };
  // The row has three fields, so a count of 2 keeps "a" and "b" and drops "c".
  const Bytes ab = CSolvaneUtil::EncodeRecordImage({"a", "b"}, false);
  // Spaces around a number and a plus sign are accepted, text after it is not. Fractions are
  // rounded to a whole count: both 2.4 and 1.5 give two fields.
  const Case cases[] = {
      {"many", {{0}}},     {" 2.4 fields", {{0}}}, {"2abc", {{0}}}, {"", {{0}}},
      {"-", {{0}}},        {".", {{0}}},           {"2 2", {{0}}},  {" 2 ", {ab}},
      {"2.4", {ab}},       {"+2", {ab}},           {"1.5", {ab}},
  };
  for (const Case& c : cases) {
    // The same table is created in each turn, which works because create replaces what the turn
    // before left.
    Apply(Document(Table("Question-Tqvs", c.numfields, "create", Row({"a", "b", "c"}))));
    EXPECT_EQ(RecordImages(handheld, "Question-Tqvs"), c.images) << c.numfields;
  }
}

TEST_F(ImportTest, RecordsThatCannotBeWrittenEndTheTable) {
  std::vector<std::string> wide(22, "w");
  // The second row has two of its three fields and ends the first table, so the complete third row
  // is not written either. The other two tables pin the limit on width: 21 fields are written, 22
  // are not.
  Apply(Document(Table("Question-Tqvs", "3", "create",
                       Row({"a", "b", "c"}) + Row({"d", "e"}) + Row({"f", "g", "h"})) +
                 Table("Wide-Tqvs", "22", "create", Row(wide)) +
                 Table("Widest-Tqvs", "21", "create", Row(std::vector<std::string>(21, "w")))));
  // The rows before the failing one stay; the next table goes on regardless.
  EXPECT_EQ(RecordImages(handheld, "Question-Tqvs"),
            (std::vector<Bytes>{CSolvaneUtil::EncodeRecordImage({"a", "b", "c"}, false)}));
  // The database is there but empty, since it is created before its rows are written.
  EXPECT_TRUE(RecordImages(handheld, "Wide-Tqvs").empty());
  EXPECT_EQ(RecordImages(handheld, "Widest-Tqvs").size(), 1u);
  // A table that fails midway logs only the error, neither a count nor a "Created" line, even
  // though its earlier rows remain.
  EXPECT_EQ(handheld.SyncLog(), Join({Palm("Error Transferring records to DB: Question-Tqvs"),
                                      Palm("Error Transferring records to DB: Wide-Tqvs"),
                                      {"Inserted 1 record into Palm database: Widest-Tqvs"},
                                      Palm("Created DB: Widest-Tqvs")}));
}

TEST_F(ImportTest, ParserecnodelistFailsOnAShortRecord) {
  XmlDocument document;
  // Table is loaded without Document around it, so the root handed over below is the table element
  // itself.
  ASSERT_TRUE(document.LoadXml(Table("Question-Tqvs", "2", "create", Row({"a"}))));
  handheld.AddDatabase("Question-Tqvs");
  // The count asks for two fields and the row has one. The method reports this by throwing and
  // writes no log line; the error line seen in whole imports comes from further up.
  EXPECT_THROW(CSynch().parserecnodelist(document.root(), "Question-Tqvs", 2, false), Error);
  EXPECT_TRUE(handheld.SyncLog().empty());
}

TEST_F(ImportTest, CreationFailures) {
  handheld.AddDatabase("Question-Tqvs", {MakeRecord({1})});
  // "TooLong" has seven characters, while a Palm creator id has four.
  Apply(Document(Table("Question-Tqvs", "1", "create", Row({"a"}), "TooLong") +
                 Table("Response-Tqvs", "1", "create", Row({"a"}), "")));
  // The old database is gone before the creation fails; an empty creator id creates nothing.
  EXPECT_FALSE(handheld.HasDatabase("Question-Tqvs"));
  EXPECT_FALSE(handheld.HasDatabase("Response-Tqvs"));
  // The two failures are told apart in the log: a refused creator id stops the creation, whereas
  // an empty one shows up only as failed record transfer.
  EXPECT_EQ(handheld.SyncLog(), Join({Palm("Unable to Create DB: Question-Tqvs"),
                                      Palm("Error Transferring records to DB: Response-Tqvs")}));
}

// The real handheld, except that databases cannot be removed.
class UnremovableDatabases : public platform::FolderSyncSuite {
 public:
  // Wraps the real query in one that passes each call on except RemoveDatabase, so a test sees
  // normal behaviour up to the point of removal.
  std::unique_ptr<platform::DatabaseQuery> NewDatabaseQuery() override {
    class Query : public platform::DatabaseQuery {
     public:
      explicit Query(std::unique_ptr<platform::DatabaseQuery> real) : real_(std::move(real)) {}
      platform::DatabaseInfo Information(const std::string& name) override {
        return real_->Information(name);
      }
      std::unique_ptr<platform::RecordAdapter> Open(const std::string& name, int mode) override {
        return real_->Open(name, mode);
      }
      std::unique_ptr<platform::RecordAdapter> CreateRecordDatabase(const std::string& name,
                                                                    const std::string& creator,
                                                                    const std::string& type,
                                                                    int mode, int flags,
                                                                    int version) override {
        return real_->CreateRecordDatabase(name, creator, type, mode, flags, version);
      }
      void CreateResourceDatabase(const std::string& name, const std::string& creator,
                                  const std::string& type, int mode, int flags,
                                  int version) override {
        real_->CreateResourceDatabase(name, creator, type, mode, flags, version);
      }
      // Throws without reaching the real query, so the database file stays untouched.
      void RemoveDatabase(const std::string& name) override {
        throw Error(kErrHandheld, "Database " + name + " is in use");
      }
      // Passed on, so replacing databases together is not blocked by this class.
      void ReplaceRecordDatabases(
          const std::vector<platform::FilledRecordDatabase>& databases) override {
        real_->ReplaceRecordDatabases(databases);
      }

     private:
      std::unique_ptr<platform::DatabaseQuery> real_;
    };
    // The qualified call gets the base class's query; an unqualified one would call this override
    // again without end.
    return std::make_unique<Query>(FolderSyncSuite::NewDatabaseQuery());
  }
};

TEST_F(ImportTest, AnOldDatabaseThatCannotBeRemovedStays) {
  UnremovableDatabases suite;
  // Declared after suite, whose address it holds, so that it is undone first.
  platform::ScopedEnvironment unremovable{{nullptr, &suite, nullptr, nullptr}};
  handheld.AddDatabase("Question-Tqvs", {MakeRecord({1})});
  Apply(Document(Table("Question-Tqvs", "1", "create", Row({"a"})) +
                 Table("Question-Tqvs", "1", "delete", "")));
  // The old record 1 is still there and the new row "a" is not: create gives up when the old
  // database cannot be removed, and does not write into it.
  EXPECT_EQ(RecordImages(handheld, "Question-Tqvs"), std::vector<Bytes>{{1}});
  // Create logs two doubled lines, first the failed removal and then the failed creation. The
  // delete action words the same error differently and logs it once.
  EXPECT_EQ(handheld.SyncLog(), Join({Palm("Unable to delete db: Question-Tqvs"),
                                      Palm("Unable to Create DB: Question-Tqvs"),
                                      {"Error trying to delete DB: Question-Tqvs"}}));
}

TEST_F(ImportTest, AMalformedDocumentIsRejectedWhole) {
  // The tables are complete and only the stray "<" at the end is wrong, so this shows that nothing
  // is applied before the whole text has parsed.
  const std::string text = Document(Table("Question-Tqvs", "1", "create", Row({"a"}))) + "<";
  XmlDocument expected;
  ASSERT_FALSE(expected.LoadXml(text));
  Apply(text);
  EXPECT_FALSE(handheld.HasDatabase("Question-Tqvs"));
  EXPECT_EQ(handheld.SyncLog(), Palm("There was an error parsing incoming XML:14"));
  // The expected text is built from a second parse of the same document, so the test follows the
  // parser's own wording and position.
  EXPECT_EQ(dialogs.Texts(), Lines{ParseErrorMessage(expected.parseError())});
}

TEST_F(ImportTest, ATableNameWithAnAmpersandMakesTheDocumentMalformed) {
  // XML allows a bare ampersand only as the start of a reference, and Table does not escape it.
  Apply(Document(Table("Question&Tqvs", "1", "create", Row({"a"}))));
  EXPECT_FALSE(handheld.HasDatabase("Question&Tqvs"));
  EXPECT_EQ(handheld.SyncLog(), Palm("There was an error parsing incoming XML:14"));
  EXPECT_EQ(dialogs.boxes().size(), 1u);
}

TEST_F(ImportTest, ADocumentWithoutTablesDoesNothing) {
  Apply("<database>\r\n</database>");
  EXPECT_TRUE(handheld.SyncLog().empty());
  EXPECT_TRUE(dialogs.boxes().empty());
}

// One failing table makes the result false even when a later one succeeds. Deleting a table that
// is not there counts as success, as does creating one without rows; an unknown action does not.
TEST_F(ImportTest, TheResultSaysWhetherEveryTableSucceeded) {
  struct Case {
    const char* what;
    std::string document;
    bool succeeded;
  };
  const Case cases[] = {
      {"two created tables",
       Document(Table("Question-Tqvs", "1", "create", Row({"a"})) +
                Table("Response-Tqvs", "1", "create", "")),
       true},
      {"a record short of fields",
       Document(Table("Question-Tqvs", "2", "create", Row({"a"})) +
                Table("Response-Tqvs", "1", "create", "")),
       false},
      {"a table that cannot be created",
       Document(Table("Question-Tqvs", "1", "create", "", "TooLong")),
       false},
      {"an unknown action", Document(Table("Question-Tqvs", "1", "Create", "")), false},
      {"a document that does not parse", "<database><table>", false},
      {"a missing table to delete", Document(Table("Nothing-Tqvs", "1", "delete", "")), true},
  };
  // The cases share one handheld, so later ones may meet databases left by earlier ones.
  for (const Case& c : cases) {
    EXPECT_EQ(CSynch().insertxmlpalmrecs(c.document), c.succeeded) << c.what;
  }
}

// Writing in two steps: BuildTables turns the document into databases in memory, and
// InsertTablesTogether then puts them on the handheld. A caller can thus find a bad table while
// the old ones are still in place.
TEST_F(ImportTest, BuiltTablesAreWrittenTogetherInPlaceOfTheOldOnes) {
  handheld.AddDatabase("Protocol-Tqvs", {MakeRecord({1})});
  const std::string protocol = Table("Protocol-Tqvs", "1", "create", Row({"P"}));
  const std::string questions = Table("Question-Tqvs", "1", "create", Row({"q"}) + Row({"r"}));
  CSynch synch;
  const auto built = synch.BuildTables(Document(protocol + questions), "Loading protocol tables");
  ASSERT_TRUE(built);
  EXPECT_FALSE(built->oversized);
  // Between the two steps the handheld is unchanged: the old protocol record is still there and
  // the new table does not exist yet.
  EXPECT_EQ(RecordImages(handheld, "Protocol-Tqvs"), std::vector<Bytes>{{1}});
  EXPECT_FALSE(handheld.HasDatabase("Question-Tqvs"));

  ASSERT_TRUE(synch.InsertTablesTogether(built->databases));
  EXPECT_EQ(RecordImages(handheld, "Protocol-Tqvs"),
            (std::vector<Bytes>{CSolvaneUtil::EncodeRecordImage({"P"}, false)}));
  EXPECT_EQ(RecordImages(handheld, "Question-Tqvs").size(), 2u);
  // The log reads as it would after an ordinary import of the same two tables.
  EXPECT_EQ(handheld.SyncLog(), Join({{"Inserted 1 record into Palm database: Protocol-Tqvs"},
                                      Palm("Created DB: Protocol-Tqvs"),
                                      {"Inserted 2 records into Palm database: Question-Tqvs"},
                                      Palm("Created DB: Question-Tqvs")}));
}

TEST_F(ImportTest, BuildingTablesFindsTheFirstRowNoHandheldRecordHolds) {
  // Longer than the 65535 bytes a record can hold, so Q2 and Q3 are both too big and the report
  // must name the earlier one.
  const std::string text(70000, 'x');
  const std::string questions =
      Table("Question-Tqvs", "3", "create", Row({"1-Q1", "Q1", "short"}) +
                                                Row({"1-Q2", "Q2", text}) +
                                                Row({"1-Q3", "Q3", text}));
  const auto built = CSynch().BuildTables(Document(questions), "Loading protocol tables");
  ASSERT_TRUE(built);
  // A row that is too big does not make the result empty, so a caller has to look at oversized
  // before it inserts the databases.
  ASSERT_TRUE(built->oversized);
  EXPECT_EQ(built->oversized->table, "Question-Tqvs");
  // The fields take 5, 3 and 70001 bytes with their closing zeros, and a row of three fields adds
  // 4 more: 70013.
  EXPECT_EQ(built->oversized->bytes, 70013u);
  // The item named is the second field of the row, Q2, not the first, 1-Q2.
  EXPECT_EQ(OversizedRowText("Backup/Big.tqv", *built->oversized),
            "Backup/Big.tqv: item Q2 would make a record of 70013 bytes in Question-Tqvs; a "
            "handheld record holds at most 65535 bytes");
  EXPECT_FALSE(handheld.HasDatabase("Question-Tqvs"));
}

TEST_F(ImportTest, BuildingTablesRefusesARowShortOfItsFieldsAndAnActionOtherThanCreate) {
  // The same mistakes in an ordinary import end in a log line and a false result; here they are
  // thrown to the caller.
  EXPECT_THROW(CSynch().BuildTables(Document(Table("Response-Tqvs", "2", "create",
                                                   Row({"only one"}))),
                                    "Loading protocol tables"),
               Error);
  EXPECT_THROW(CSynch().BuildTables(Document(Table("Response-Tqvs", "1", "delete", "")),
                                    "Loading protocol tables"),
               Error);
  EXPECT_FALSE(handheld.HasDatabase("Response-Tqvs"));
}

}  // namespace
}  // namespace ardeno
