// The audit trail written out as a table.
#include "tools/report/audit_trail_export.h"

#include "studydb/added_tables_schema.h"
#include "studydb/recordset.h"
#include "studydb/statement.h"
#include "tools/report/html_text.h"

namespace ardeno::tools {

// Reads the audit trail in two ways: as a full table written row by row, and as a count of changes
// per site that is then turned into a section of HTML. The full export makes sure the added tables
// exist, builds its query from the bounds that are set, and writes the header before the first
// row. The count leaves grouping to the database and hands a plain list to the HTML function,
// which needs no connection.
std::size_t WriteAuditTrail(studydb::Connection& connection, const TrailPeriod& period,
                            TableFormat format, CellGuard guard, std::ostream& out) {
  studydb::EnsureAddedTables(connection);
  // Whole days of UTC: the upper end is the start of the day after the last.
  std::string sql =
      "SELECT AuditId, ChangedAt, RoleName, Site, TableName, RowKey, Action, OldValues, "
      "NewValues, Reason, PrevHash, Hash FROM tbl_AuditTrail WHERE 1 = 1";
  studydb::Parameters values;
  // Each bound adds its placeholder and its value together, which keeps the two in the same order.
  // The "1 = 1" above lets every condition start with AND, whether or not another precedes it.
  if (period.from) {
    sql += " AND ChangedAt >= ?";
    values.emplace_back(*period.from + " 00:00:00");
  }
  if (period.to) {
    sql += " AND ChangedAt <= ?";
    values.emplace_back(*period.to + " 23:59:59");
  }
  // Streamed: a trail as long as the study's is never held whole.
  studydb::Statement rows(*connection.handle(), sql + " ORDER BY AuditId", values,
                          studydb::Statement::Streamed{});
  // Rows are copied by column position, so these names must follow the order of the SELECT list.
  WriteTableRow(out, format,
                {"AuditId", "ChangedAtUtc", "Role", "Site", "Table", "RowKey", "Action",
                 "OldValues", "NewValues", "Reason", "PrevHash", "Hash"},
                guard);
  std::size_t written = 0;
  for (; rows.Step(); ++written) {
    TableRow row;
    for (int i = 0; i < rows.ColumnCount(); ++i) {
      const studydb::Value value = rows.ColumnValue(i);
      // A null is passed on as a cell without a value, distinct from an empty text.
      row.push_back(value.IsNull() ? std::nullopt : std::optional(value.ToText()));
    }
    WriteTableRow(out, format, row, guard);
  }
  return written;
}

std::vector<SiteChanges> ChangesPerSite(studydb::Connection& connection,
                                        const std::string& firstDay, const std::string& dayAfter) {
  studydb::Recordset rows;
  rows.Open(connection,
            "SELECT coalesce(Site, ''), count(*) FROM tbl_AuditTrail WHERE ChangedAt >= ? AND "
            "ChangedAt < ? GROUP BY coalesce(Site, '') ORDER BY 1",
            {firstDay + " 00:00:00", dayAfter + " 00:00:00"});
  std::vector<SiteChanges> sites;
  for (; !rows.Eof(); rows.MoveNext()) {
    sites.push_back({rows.Field(0).ToText(), rows.Field(1).AsInteger()});
  }
  return sites;
}

std::string ChangesPerSiteHtml(const std::vector<SiteChanges>& sites) {
  std::string html =
      "<h2>Changes to stored data in the period (audit trail, UTC days)</h2>";
  // Both forms carry the id "changes", so the section can be found whether or not there were
  // changes.
  if (sites.empty()) {
    return html + "<p id=\"changes\">No stored session or answer was changed or removed.</p>";
  }
  html += "<table id=\"changes\"><tr><th>Site</th><th>Changes and removals</th></tr>";
  for (const SiteChanges& site : sites) {
    html += "<tr><td>" + (site.site.empty() ? std::string("(no site)") : HtmlEscaped(site.site)) +
            "</td><td>" + std::to_string(site.changes) + "</td></tr>";
  }
  return html + "</table>";
}

}  // namespace ardeno::tools
