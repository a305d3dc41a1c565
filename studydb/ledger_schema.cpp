// The upload ledger's statement out of the schema script of each kind.
#include "studydb/schema.h"

namespace ardeno::studydb {

namespace {

std::string_view LedgerStatement(ServerKind kind) {
  const std::string_view schema = SchemaSql(kind);
  const auto start = schema.find("CREATE TABLE IF NOT EXISTS tbl_UploadLedger");
  const auto end = schema.find(';', start);
  return schema.substr(start, end - start + 1);
}

}  // namespace

std::string_view LedgerSql(ServerKind kind) {
  static const std::string_view file = LedgerStatement(ServerKind::SqlCipher);
  static const std::string_view server = LedgerStatement(ServerKind::PostgreSql);
  return kind == ServerKind::PostgreSql ? server : file;
}

}  // namespace ardeno::studydb
