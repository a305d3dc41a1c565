// The added tables and columns, and bringing an older study database up to date.
#include "studydb/added_tables_schema.h"

#include <exception>

#include "studydb/audit_trail.h"
#include "studydb/database_handle.h"
#include "studydb/statement.h"

namespace ardeno::studydb {

namespace {

bool HasColumns(Connection& connection, const std::string& table, const std::string& columns) {
  try {
    connection.Execute("SELECT " + columns + " FROM " + table + " WHERE 1 = 0");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool HasIndex(Connection& connection, const Engine& engine, const char* name) {
  Statement probe(*connection.handle(), engine.IndexProbe(), {name});
  return probe.Step();
}

void AddColumn(Connection& connection, const AddedColumn& added) {
  if (HasColumns(connection, added.table, added.column)) return;
  try {
    connection.Execute(std::string("ALTER TABLE ") + added.table + " ADD COLUMN " +
                       added.column + " " + added.type);
  } catch (const std::exception&) {
    // Another program may have added it first; only a column still missing fails.
    if (!HasColumns(connection, added.table, added.column)) throw;
  }
}

}  // namespace

const std::vector<std::string>& AddedTables() {
  static const std::vector<std::string> tables = {"tbl_UploadLedger", "tbl_SyncHistory",
                                                  "tbl_ParticipantZone", "tbl_AuditTrail"};
  return tables;
}

std::string_view AddedTableSql(const Engine& engine, const std::string& table) {
  const std::string_view schema = engine.Schema();
  const auto start = schema.find("CREATE TABLE IF NOT EXISTS " + table + " (");
  const auto end = schema.find(';', start);
  return schema.substr(start, end - start + 1);
}

const std::vector<AddedColumn>& AddedColumns() {
  static const std::vector<AddedColumn> columns = {
      {"tbl_UploadLedger", "HistoryId", "BIGINT"},
      {"tbl_SyncHistory", "DesktopTimeZone", "TEXT"},
      {"tbl_SyncHistory", "DesktopUtcOffset", "INTEGER"},
      {"tbl_SyncHistory", "ProtocolVersion", "TEXT"},
      {"tbl_SyncHistory", "ClockSuspectSessions", "BIGINT"},
      {"tbl_SyncHistory", "AuditHead", "TEXT"},
      {"tbl_Participant", "Site", "TEXT"},
      {"tbl_DeviceSession", "Site", "TEXT"},
      {"tbl_Result", "Site", "TEXT"},
      {"tbl_UploadLedger", "Site", "TEXT"},
      {"tbl_SyncHistory", "Site", "TEXT"},
      {"tbl_ParticipantZone", "Site", "TEXT"},
  };
  return columns;
}

const std::vector<AddedIndex>& AddedIndexes() {
  static const std::vector<AddedIndex> indexes = {
      {"idx_UploadLedger_SessionID",
       "CREATE INDEX IF NOT EXISTS idx_UploadLedger_SessionID ON tbl_UploadLedger "
       "(SessionID, HistoryId)"}};
  return indexes;
}

namespace {

// Makes what the database lacks; later calls on the handle find it in place.
void EnsureAddedTableShapes(Connection& connection) {
  DatabaseHandle& handle = *connection.handle();
  if (handle.AddedTablesInPlace()) return;
  const Engine& engine = handle.engine();
  // A role that may not create tables (a site's) still runs on a database
  // that has them all.
  for (const std::string& table : AddedTables()) {
    if (!HasColumns(connection, table, "1")) {
      connection.Execute(std::string(AddedTableSql(engine, table)));
    }
  }
  std::string columns, tables;
  for (const AddedColumn& added : AddedColumns()) {
    columns += std::string(columns.empty() ? "" : ", ") + added.table + "." + added.column;
    if (tables.find(added.table) == std::string::npos) {
      tables += std::string(tables.empty() ? "" : ", ") + added.table;
    }
  }
  // One probe on the path where the database is up to date.
  if (!HasColumns(connection, tables, columns)) {
    for (const AddedColumn& added : AddedColumns()) AddColumn(connection, added);
  }
  for (const AddedIndex& index : AddedIndexes()) {
    if (HasIndex(connection, engine, index.name)) continue;
    try {
      connection.Execute(index.sql);
    } catch (const std::exception&) {
      // A reader that may not write (a read-only role, a replica) reads more slowly without it.
    }
  }
  handle.NoteAddedTablesInPlace();
}

}  // namespace

void EnsureAddedTables(Connection& connection) {
  EnsureAddedTableShapes(connection);
  EnsureAuditTrail(connection);
}

}  // namespace ardeno::studydb
