// The kinds of study database behind one interface: the registry gives each
// address its kind, each kind's connection string reads back whole, the added
// tables come out of each kind's schema, and only the file is rekeyed.
#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "studydb/added_tables_schema.h"
#include "studydb/connection_string.h"
#include "studydb/engines.h"
#include "studydb/postgresql/postgresql_engine.h"
#include "studydb/sqlcipher/sqlcipher_engine.h"

namespace ardeno::testing {
namespace {

using studydb::Engine;
using studydb::EngineFor;
using studydb::PostgreSqlEngine;
using studydb::SqlCipherEngine;

// Holds the engine by reference, so the engine has to outlive the case.
struct KindCase {
  const char* name;
  const Engine& engine;
};

// The schema tests below run over this list, so a kind added here is checked for its tables and
// indexes too.
const KindCase kKinds[] = {
    {"SQLCipher file", SqlCipherEngine()},
    {"PostgreSQL server", PostgreSqlEngine()},
};

// An equals sign makes a server address only when a name stands before it, with or without blanks
// between them. A path with the sign in a folder name, a leading sign and an empty address all go
// to the file's engine.
TEST(EngineRegistry, GivesEachAddressItsKind) {
  const struct {
    const char* address;
    const Engine& engine;
  } cases[] = {
      {"/home/study/ARDENO.2.0.0.5.cldf", SqlCipherEngine()},
      {"ARDENO.cldf", SqlCipherEngine()},
      {"/srv/a=b/ARDENO.cldf", SqlCipherEngine()},
      {"=ARDENO.cldf", SqlCipherEngine()},
      {"", SqlCipherEngine()},
      {"postgresql://ardeno@db.example.org/study", PostgreSqlEngine()},
      {"postgres://db.example.org/study", PostgreSqlEngine()},
      {"host=/tmp/pg user=ardeno dbname=study", PostgreSqlEngine()},
      {"dbname = study", PostgreSqlEngine()},
      {"service_name=study", PostgreSqlEngine()},
  };
  for (const auto& c : cases) {
    // Compares addresses, not contents: the registry must hand out the very object that the kind's
    // own function returns.
    EXPECT_EQ(&EngineFor(c.address), &c.engine) << c.address;
  }
}

TEST(EngineRegistry, EachKindsConnectionStringReadsBackWhole) {
  const struct {
    const Engine& engine;
    const char* address;
  } cases[] = {
      {SqlCipherEngine(), "/home/O'Neil; study/ARDENO.cldf"},
      {PostgreSqlEngine(), "host=/tmp/pg dbname='the study'"},
  };
  for (const auto& c : cases) {
    // Has blanks at both ends, a semicolon and both kinds of quote, so it survives only if the
    // engine quotes it when writing the string.
    const std::string password = " pass;word\"with 'quotes' ";
    const studydb::ConnectionTarget target =
        studydb::ParseConnectionString(c.engine.ConnectionString(c.address, password));
    EXPECT_EQ(target.dataSource, c.address);
    EXPECT_EQ(target.password, password) << c.address;
  }
}

// Each table's statement must occur word for word in the schema of the same kind, so that a
// database that gets the table later has the same table as a new one.
TEST(AddedTables, AreTheirStatementsInEachKindsSchema) {
  for (const KindCase& kind : kKinds) {
    for (const std::string& table : studydb::AddedTables()) {
      SCOPED_TRACE(std::string(kind.name) + ": " + table);
      const std::string_view statement = studydb::AddedTableSql(kind.engine, table);
      EXPECT_TRUE(statement.starts_with("CREATE TABLE IF NOT EXISTS " + table + " ("));
      // The first semicolon is also the last character, so the text is one whole statement with
      // nothing after it.
      EXPECT_EQ(statement.find(';'), statement.size() - 1);
      EXPECT_NE(kind.engine.Schema().find(statement), std::string_view::npos);
    }
  }
}

TEST(AddedIndexes, AreTheirStatementsInEachKindsSchema) {
  for (const KindCase& kind : kKinds) {
    for (const studydb::AddedIndex& index : studydb::AddedIndexes()) {
      SCOPED_TRACE(std::string(kind.name) + ": " + index.name);
      // Unlike a table's statement, an index's text has no closing semicolon, so the test adds it
      // before searching. That also shows the schema's statement ends where the index's text does.
      EXPECT_NE(kind.engine.Schema().find(std::string(index.sql) + ";\n"), std::string_view::npos);
    }
  }
}

// An engine that can be rekeyed gives no refusal. The server's engine gives one that points to
// ALTER ROLE, the server's own way to change a password.
TEST(EngineRekey, OnlyTheFileIsKeyedWithItsPassword) {
  EXPECT_TRUE(SqlCipherEngine().KeyedWithPassword());
  EXPECT_EQ(SqlCipherEngine().RekeyRefusal(), std::nullopt);

  const Engine& server = PostgreSqlEngine();
  EXPECT_FALSE(server.KeyedWithPassword());
  const std::optional<std::string> refusal = server.RekeyRefusal();
  // Stops the test if there is no refusal, since the lines below read its text.
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("ALTER ROLE"), std::string::npos);
  try {
    // Trying to rekey must fail with the same text that RekeyRefusal gives, so a caller who asks
    // first and one who just tries get the same reason.
    server.Rekey({"host=/tmp/pg dbname=study", "old password"}, "a new password");
    ADD_FAILURE() << "a server database was rekeyed";
  } catch (const Error& failure) {
    EXPECT_EQ(failure.description(), *refusal);
  }
}

}  // namespace
}  // namespace ardeno::testing
