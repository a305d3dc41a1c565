// The schema of a new study database: the one SQL file of each kind, every
// catalogue column, keys the database assigns, and the indexes the lookups rely on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "studydb/added_tables_schema.h"
#include "studydb/database_handle.h"
#include "studydb/engine.h"
#include "studydb/postgresql/postgresql_engine.h"
#include "studydb/recordset.h"
#include "studydb/sqlcipher/sqlcipher_engine.h"
#include "tests/studydb/study_database_fixture.h"

namespace ardeno::testing {
namespace {

using studydb::Recordset;

// Compares the schema text each engine holds with the SQL file in its folder, then checks the
// databases that the fixtures make. A written-out catalogue drives the test of columns and keys, a
// list of table and column pairs drives the test of query plans, and AddedIndexes drives the test
// that drops each index and has it made again. Tests that ask SQLite for rowid, sqlite_sequence or
// a query plan run on the file alone; the SchemaOnBothTest cases run on both server kinds.
TEST(SchemaText, IsTheSqlFileOfTheKindsFolder) {
  const struct {
    const char* file;
    const studydb::Engine& engine;
  } cases[] = {
      {"/studydb/sqlcipher/schema.sql", studydb::SqlCipherEngine()},
      {"/studydb/postgresql/schema_postgresql.sql", studydb::PostgreSqlEngine()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Binary mode keeps line ends as they are in the file; a text-mode read on Windows would
    // change them and the comparison would fail.
    std::ifstream file(std::string(ARDENO_SOURCE_DIR) + c.file, std::ios::binary);
    ASSERT_TRUE(file);
    // The braces matter: with round brackets this line would declare a function named text.
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(c.engine.Schema(), text);
  }
}

class SchemaTest : public StudyDatabaseTest {};

struct CatalogueTable {
  const char* table;
  const char* key;  // assigned by the database
  std::vector<const char*> columns;
};

// The columns leave out the key, which the test adds itself. A new column in the schema is not
// noticed here until it is listed, since the test asks only for the names it knows.
const CatalogueTable kCatalogue[] = {
    {"tbl_Participant", "ParticipantId",
     {"ParticipantCode", "ProtocolId", "Active", "DeviceType", "LastSyncTime", "LastSyncStatus",
      "Dirty"}},
    {"tbl_Protocol", "ProtocolId",
     {"AccountId", "Name", "Version", "DateCreated", "DateModified", "WirelessPassword", "SyncId"}},
    {"tbl_Account", "AccountId", {"Name"}},
    {"tbl_Questionnaire", "QuestionnaireId",
     {"ProtocolID", "Name", "TimeoutMinutes", "AllowGoBack", "SyncId"}},
    {"tbl_Item", "ItemId", {"questionnaireId", "FirstQuestion", "Code"}},
    {"tbl_Alert", "AlertId",
     {"ParticipantId", "QuestionnaireId", "Type", "Sunday", "Monday", "Tuesday", "Wednesday",
      "Thursday", "Friday", "Saturday"}},
    {"tbl_AlertTime", "AlertTimeId", {"AlertId", "AlertTime"}},
    {"tbl_DeviceSession", "SessionID",
     {"ProtocolId", "UniqueName", "BeginTime", "EndTime", "ParticipantCode", "SourceQuestionnaire",
      "SourceAccount", "LastServerUpdateTime", "Dirty"}},
    {"tbl_Result", "ResultId",
     {"SessionID", "ResultTime", "Item", "result", "LastServerUpdateTime", "Dirty"}},
    {"tbl_SyncHistory", "HistoryId",
     {"ParticipantCode", "StartTime", "EndTime", "Outcome", "Detail", "RecordsStored",
      "RecordsAlreadyStored", "RecordsLeft", "ProtocolLoaded", "HostName", "ConduitVersion"}},
};

TEST_F(SchemaTest, HoldsEveryCatalogueColumnWithAnAssignedKey) {
  for (const CatalogueTable& table : kCatalogue) {
    SCOPED_TRACE(table.table);
    std::string select = std::string("SELECT ") + table.key;
    for (const char* column : table.columns) select += std::string(", ") + column;
    Recordset rows;
    // Opening the query is the check itself: a column that the table lacks makes the statement
    // fail, so no rows are needed.
    ASSERT_NO_THROW(rows.Open(connection(), select + " FROM " + table.table));
    EXPECT_EQ(rows.FieldCount(), table.columns.size() + 1);

    // The key is the row id, and AUTOINCREMENT keeps a counter in sqlite_sequence.
    connection().Execute(std::string("INSERT INTO ") + table.table + " DEFAULT VALUES");
    // The insert gave no values, so the database must have assigned the key. The comparison gives
    // 1 when the key equals the row id, whereas a key left Null would give Null.
    rows.Open(connection(), std::string("SELECT ") + table.key + " = rowid FROM " + table.table);
    EXPECT_EQ(rows.Field(0), studydb::Value(1));
    // SQLite adds a table's row to sqlite_sequence at the first insert and only for AUTOINCREMENT
    // keys, so this has to come after the insert. The counter is what stops the key of a deleted
    // row from being given out again.
    rows.Open(connection(), "SELECT seq FROM sqlite_sequence WHERE name = ?", {table.table});
    EXPECT_EQ(rows.RecordCount(), 1u);
  }
}

TEST_F(SchemaTest, LookupColumnsAreIndexed) {
  const std::pair<const char*, const char*> indexed[] = {
      {"tbl_Participant", "ParticipantCode"}, {"tbl_Protocol", "SyncId"},
      {"tbl_Questionnaire", "SyncId"},        {"tbl_Item", "questionnaireId"},
      {"tbl_Alert", "QuestionnaireId"},       {"tbl_AlertTime", "AlertId"},
  };
  for (const auto& [table, column] : indexed) {
    SCOPED_TRACE(std::string(table) + "." + column);
    Recordset plan;
    // SQLite describes each step of its plan in the detail column, and a full scan would not say
    // USING INDEX. SELECT * asks for more than the indexed column, which keeps the wording from
    // becoming USING COVERING INDEX. The bound "x" only fills the placeholder; no row has to match
    // it.
    plan.Open(connection(), std::string("EXPLAIN QUERY PLAN SELECT * FROM ") + table + " WHERE " +
                                column + " = ?",
              {"x"});
    ASSERT_FALSE(plan.Eof());
    EXPECT_NE(plan.Field("detail").ToText().find("USING INDEX"), std::string::npos);
  }
}

class SchemaOnBothTest : public EitherStudyDatabaseTest {};
ARDENO_ON_BOTH_SERVER_KINDS(SchemaOnBothTest);

TEST_P(SchemaOnBothTest, YesNoColumnsReadAsBooleansAndDefaultToNo) {
  // Active is given as the number 1 and Dirty is left out, so one row shows both the reading as
  // Boolean and the default.
  connection().Execute("INSERT INTO tbl_Participant (ParticipantCode, Active) VALUES ('A1', 1)");
  Recordset row;
  row.Open(connection(), "SELECT Active, Dirty FROM tbl_Participant");
  EXPECT_EQ(row.Field("Active"), studydb::Value(true));
  EXPECT_EQ(row.Field("Dirty"), studydb::Value(false));
}

// A database made before an index was added gets it from the first command
// that brings the added tables up to date.
TEST_P(SchemaOnBothTest, AnAddedIndexIsMadeWhereItIsMissing) {
  const studydb::Engine& engine = connection().handle()->engine();
  // Each engine has its own query for finding an index by name, and the index exists if that query
  // gives a row.
  const auto held = [&](const char* name) {
    Recordset probe;
    probe.Open(connection(), engine.IndexProbe(), {name});
    return !probe.Eof();
  };
  for (const studydb::AddedIndex& index : studydb::AddedIndexes()) {
    SCOPED_TRACE(index.name);
    // A new database must already have the index; otherwise the DROP below would fail.
    EXPECT_TRUE(held(index.name));
    connection().Execute(std::string("DROP INDEX ") + index.name);
    EXPECT_FALSE(held(index.name));
    // Just one index is missing at this point, so EnsureAddedTables also has to cope with tables
    // and other indexes that already exist.
    studydb::EnsureAddedTables(connection());
    EXPECT_TRUE(held(index.name));
  }
}

}  // namespace
}  // namespace ardeno::testing
