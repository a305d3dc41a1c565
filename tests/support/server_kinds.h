// Running the same tests on both kinds of study database: a SQLCipher file and
// a scratch database on the test run's PostgreSQL server.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "studydb/server_kind.h"
#include "tests/support/scratch_server_database.h"

namespace ardeno::testing {

// "SqlCipher" or "PostgreSql", for the names of parameterised tests.
std::string ServerKindName(const ::testing::TestParamInfo<studydb::ServerKind>& info);

#define ARDENO_ON_BOTH_SERVER_KINDS(suite)                                              \
  INSTANTIATE_TEST_SUITE_P(, suite,                                                    \
                           ::testing::Values(::ardeno::studydb::ServerKind::SqlCipher,  \
                                             ::ardeno::studydb::ServerKind::PostgreSql), \
                           ::ardeno::testing::ServerKindName)

// For tests of what only one kind does (kind: SqlCipher or PostgreSql).
#define ARDENO_ON_SERVER_KIND(suite, kind)                                               \
  INSTANTIATE_TEST_SUITE_P(, suite, ::testing::Values(::ardeno::studydb::ServerKind::kind), \
                           ::ardeno::testing::ServerKindName)

// The kind asked for, or the file when the run has no server to test on.
studydb::ServerKind AvailableKind(studydb::ServerKind wanted);

// Skips the running test when it is meant for the server and the run has none.
#define ARDENO_SKIP_WITHOUT_SERVER(kind)                                                   \
  if ((kind) == ::ardeno::studydb::ServerKind::PostgreSql &&                              \
      !::ardeno::testing::TestServerAddress())                                            \
  GTEST_SKIP() << "no test server: ARDENO_TEST_POSTGRES is not set"

}  // namespace ardeno::testing
