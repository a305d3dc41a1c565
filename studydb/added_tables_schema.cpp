// The statements of the tables added to the study database after its first
// schema, each taken out of the schema script of its kind.
#include "studydb/added_tables_schema.h"

#include <string>

namespace ardeno::studydb {

namespace {

std::string_view CreateIfMissing(const Engine& engine, const std::string& table) {
  const std::string_view schema = engine.Schema();
  const auto start = schema.find("CREATE TABLE IF NOT EXISTS " + table + " (");
  const auto end = schema.find(';', start);
  return schema.substr(start, end - start + 1);
}

}  // namespace

std::string_view LedgerSql(const Engine& engine) {
  return CreateIfMissing(engine, "tbl_UploadLedger");
}

std::string_view SyncHistorySql(const Engine& engine) {
  return CreateIfMissing(engine, "tbl_SyncHistory");
}

}  // namespace ardeno::studydb
