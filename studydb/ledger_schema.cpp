// The upload ledger's statement out of the one schema script.
#include "studydb/schema.h"

namespace ardeno::studydb {

std::string_view LedgerSql() {
  static const std::string_view statement = [] {
    const std::string_view schema = SchemaSql();
    const auto start = schema.find("CREATE TABLE IF NOT EXISTS tbl_UploadLedger");
    const auto end = schema.find(';', start);
    return schema.substr(start, end - start + 1);
  }();
  return statement;
}

}  // namespace ardeno::studydb
