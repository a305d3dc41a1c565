// Statements the study database refuses leave nothing of the engine behind:
// the file's engine keeps no memory for them, the server's client keeps none,
// and a statement prepared on the server inside a transaction that then fails
// is let go once the transaction is rolled back.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sqlcipher/sqlite3.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/error.h"
#include "studydb/statement.h"
#include "tests/studydb/study_database_fixture.h"

namespace ardeno::testing {
namespace {

using studydb::Parameters;
using studydb::ServerKind;
using studydb::Statement;

constexpr int kRejections = 1000;
// Rounds before measuring, in which the engine fills its caches.
constexpr int kWarmUpRounds = 20;

struct RejectedStatement {
  const char* name;
  const char* sql;
  Parameters params;
};

const std::vector<RejectedStatement>& RejectedStatements() {
  static const std::vector<RejectedStatement> cases = {
      {"text after the statement", "SELECT Name FROM tbl_Account; SELECT 2", {}},
      {"a refused statement after it", "SELECT Name FROM tbl_Account; SELEC 2", {}},
      {"too few values", "SELECT Name FROM tbl_Account WHERE AccountId = ?", {}},
      {"too many values", "SELECT Name FROM tbl_Account", {1}},
      {"a statement the engine refuses", "SELECT Name FROM tbl_NoSuchTable", {}},
  };
  return cases;
}

// How much `inUse` grew while the statement was refused kRejections times.
long long GrowthWhileRejecting(studydb::DatabaseHandle& handle, const RejectedStatement& rejected,
                               const std::function<long long()>& inUse) {
  const auto reject = [&] {
    EXPECT_THROW(Statement(handle, rejected.sql, rejected.params), Error);
  };
  for (int i = 0; i < kWarmUpRounds; ++i) reject();
  const long long before = inUse();
  for (int i = 0; i < kRejections; ++i) reject();
  return inUse() - before;
}

class SqlCipherEngineResourcesTest : public StudyDatabaseTest {};

TEST_F(SqlCipherEngineResourcesTest, RefusedStatementsLeaveNoEngineMemoryInUse) {
  studydb::DatabaseHandle& handle = *connection().handle();
  ASSERT_GT(sqlite3_memory_used(), 0) << "the engine does not count its memory";
  for (const RejectedStatement& rejected : RejectedStatements()) {
    // A statement the engine kept would cost over a kilobyte each time.
    EXPECT_LT(GrowthWhileRejecting(handle, rejected, [] { return sqlite3_memory_used(); }),
              16 * 1024)
        << rejected.name;
  }
}

class ServerEngineResourcesTest : public StudyDatabaseTest {
 protected:
  ServerEngineResourcesTest() : StudyDatabaseTest("", ServerKind::PostgreSql) {}

  std::string PreparedOnServer() {
    Statement count(*connection().handle(), "SELECT count(*) FROM pg_prepared_statements", {});
    EXPECT_TRUE(count.Step());
    return count.ColumnValue(0).ToText();
  }
};

long long ClientHeapInUse() { return static_cast<long long>(mallinfo2().uordblks); }

TEST_F(ServerEngineResourcesTest, RefusedStatementsLeaveNoClientMemoryInUse) {
  studydb::DatabaseHandle& handle = *connection().handle();
  for (const RejectedStatement& rejected : RejectedStatements()) {
    EXPECT_LT(GrowthWhileRejecting(handle, rejected, ClientHeapInUse), 64 * 1024)
        << rejected.name;
  }
}

TEST_F(ServerEngineResourcesTest, StatementsPreparedInAFailedTransactionAreLetGoAfterIt) {
  studydb::DatabaseHandle& handle = *connection().handle();
  for (int i = 0; i < 50; ++i) {
    connection().BeginTrans();
    {
      Statement lookup(handle, "SELECT Name FROM tbl_Account WHERE AccountId = ?", {1});
      lookup.Rebind({2});  // run again: now prepared on the server
      EXPECT_THROW(Statement(handle, "SELECT Name FROM tbl_NoSuchTable", {}), Error);
    }
    connection().RollbackTrans();
  }
  EXPECT_EQ(PreparedOnServer(), "0");
}

}  // namespace
}  // namespace ardeno::testing
