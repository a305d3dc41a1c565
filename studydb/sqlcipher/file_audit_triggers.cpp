// The file's audit triggers, written out from the audited tables' columns.
#include "studydb/sqlcipher/file_audit_triggers.h"

#include <vector>

namespace ardeno::studydb::sqlcipher {

namespace {

// Builds the SQL text that gives a study file its audit trail; it runs nothing itself. The table
// list drives the generation: an entry yields an UPDATE and a DELETE trigger that copy the old
// row, and for an update the new one, into tbl_AuditTrail. Two more triggers guard the trail
// itself. Reason and actor are read from tbl_AuditReason as a trigger fires, so they have to be
// stored there before the audited change.
struct AuditedTable {
  const char* name;
  const char* key;
  std::vector<const char*> columns;
};

const std::vector<AuditedTable>& AuditedTables() {
  // A column missing from these lists can change without showing in OldValues or NewValues, though
  // the trigger still writes its row.
  static const std::vector<AuditedTable> tables = {
      {"tbl_DeviceSession",
       "SessionID",
       {"SessionID", "ProtocolId", "UniqueName", "BeginTime", "EndTime", "ParticipantCode",
        "SourceQuestionnaire", "SourceAccount", "LastServerUpdateTime", "Dirty", "Site"}},
      {"tbl_Result",
       "ResultId",
       {"ResultId", "SessionID", "ResultTime", "Item", "result", "LastServerUpdateTime", "Dirty",
        "Site"}},
  };
  return tables;
}

// "Column=literal, ..." of the OLD or NEW row.
std::string RowText(const AuditedTable& table, const std::string& row) {
  std::string text;
  for (const char* column : table.columns) {
    if (!text.empty()) text += " || ', ' || ";
    // For SessionID 7 and a NULL ProtocolId the trigger writes "SessionID=7, ProtocolId=NULL".
    // quote() supplies that word; joined bare, one NULL would make the whole text NULL.
    text += "'" + std::string(column) + "=' || quote(" + row + "." + column + ")";
  }
  return text;
}

std::string Trigger(const AuditedTable& table, const std::string& action) {
  const bool update = action == "UPDATE";
  // A DELETE has no NEW row, so its NewValues is a literal NULL. With tbl_AuditReason empty, the
  // actor becomes 'file' and the reason NULL.
  return "CREATE TRIGGER IF NOT EXISTS ardeno_audit_" + std::string(table.name) + "_" + action +
         " AFTER " + action + " ON " + table.name + " FOR EACH ROW BEGIN\n"
         "  INSERT INTO tbl_AuditTrail (ChangedAt, RoleName, Site, TableName, RowKey, Action,"
         " OldValues, NewValues, Reason) VALUES (strftime('%Y-%m-%d %H:%M:%S', 'now'),"
         " coalesce((SELECT Actor FROM tbl_AuditReason LIMIT 1), 'file'), OLD.Site, '" +
         table.name + "', CAST(OLD." + table.key + " AS TEXT), '" + action + "', " +
         RowText(table, "OLD") + ", " + (update ? RowText(table, "NEW") : "NULL") +
         ", (SELECT Reason FROM tbl_AuditReason LIMIT 1));\nEND;\n";
}

}  // namespace

std::string FileAuditTriggersProbe() {
  return "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = "
         "'ardeno_audit_append_only_delete'";
}

// IF NOT EXISTS lets the script run again, but it also keeps a trigger the file already has, even
// when its text here has changed. The update guard compares with IS NOT because <> yields NULL
// when either side is NULL and would miss that change.
std::string FileAuditTriggersScript() {
  std::string script = "CREATE TABLE IF NOT EXISTS tbl_AuditReason (Reason TEXT, Actor TEXT);\n";
  for (const AuditedTable& table : AuditedTables()) {
    script += Trigger(table, "UPDATE") + Trigger(table, "DELETE");
  }
  // Sealing fills in the hashes of a row that has none; nothing else changes.
  script +=
      "CREATE TRIGGER IF NOT EXISTS ardeno_audit_append_only_update BEFORE UPDATE ON "
      "tbl_AuditTrail WHEN OLD.Hash IS NOT NULL OR NEW.AuditId IS NOT OLD.AuditId OR "
      "NEW.ChangedAt IS NOT OLD.ChangedAt OR NEW.RoleName IS NOT OLD.RoleName OR "
      "NEW.Site IS NOT OLD.Site OR NEW.TableName IS NOT OLD.TableName OR "
      "NEW.RowKey IS NOT OLD.RowKey OR NEW.Action IS NOT OLD.Action OR "
      "NEW.OldValues IS NOT OLD.OldValues OR NEW.NewValues IS NOT OLD.NewValues OR "
      "NEW.Reason IS NOT OLD.Reason BEGIN\n"
      "  SELECT RAISE(ABORT, 'the audit trail is append-only');\nEND;\n"
      // Made last: the probe takes its presence for the whole script's.
      "CREATE TRIGGER IF NOT EXISTS ardeno_audit_append_only_delete BEFORE DELETE ON "
      "tbl_AuditTrail BEGIN\n"
      "  SELECT RAISE(ABORT, 'the audit trail is append-only');\nEND;\n";
  return script;
}

}  // namespace ardeno::studydb::sqlcipher
