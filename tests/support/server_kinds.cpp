// Names of the parameterised tests' database kinds.
#include "tests/support/server_kinds.h"

namespace ardeno::testing {

std::string ServerKindName(const ::testing::TestParamInfo<studydb::ServerKind>& info) {
  return info.param == studydb::ServerKind::PostgreSql ? "PostgreSql" : "SqlCipher";
}

studydb::ServerKind AvailableKind(studydb::ServerKind wanted) {
  return TestServerAddress() ? wanted : studydb::ServerKind::SqlCipher;
}

}  // namespace ardeno::testing
