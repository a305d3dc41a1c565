// The statements of the tables added to the study database after its first
// schema, each taken out of the schema script of its kind.
#include "studydb/schema.h"

#include <string>

namespace ardeno::studydb {

namespace {

std::string_view CreateIfMissing(ServerKind kind, const std::string& table) {
  const std::string_view schema = SchemaSql(kind);
  const auto start = schema.find("CREATE TABLE IF NOT EXISTS " + table + " (");
  const auto end = schema.find(';', start);
  return schema.substr(start, end - start + 1);
}

}  // namespace

std::string_view LedgerSql(ServerKind kind) {
  static const std::string_view file = CreateIfMissing(ServerKind::SqlCipher, "tbl_UploadLedger");
  static const std::string_view server =
      CreateIfMissing(ServerKind::PostgreSql, "tbl_UploadLedger");
  return kind == ServerKind::PostgreSql ? server : file;
}

std::string_view SyncHistorySql(ServerKind kind) {
  static const std::string_view file = CreateIfMissing(ServerKind::SqlCipher, "tbl_SyncHistory");
  static const std::string_view server =
      CreateIfMissing(ServerKind::PostgreSql, "tbl_SyncHistory");
  return kind == ServerKind::PostgreSql ? server : file;
}

}  // namespace ardeno::studydb
