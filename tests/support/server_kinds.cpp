// Names of the parameterised tests' database kinds.
#include "tests/support/server_kinds.h"

namespace ardeno::testing {

std::string ServerKindName(const ::testing::TestParamInfo<studydb::ServerKind>& info) {
  return info.param == studydb::ServerKind::PostgreSql ? "PostgreSql" : "SqlCipher";
}

}  // namespace ardeno::testing
