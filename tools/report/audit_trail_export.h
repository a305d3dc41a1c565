// ardeno results --audit-trail: the audit trail of stored data as CSV or
// tab-separated rows, one per recorded change or removal, oldest first; and
// the report's count of changes per site.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "studydb/connection.h"
#include "tools/report/delimited_table.h"

namespace ardeno::tools {

struct TrailPeriod {
  std::optional<std::string> from;  // YYYY-MM-DD, the first UTC day included
  std::optional<std::string> to;    // YYYY-MM-DD, the last UTC day included
};

// Writes the header and every trail row the connected role may read; returns
// how many rows it wrote.
std::size_t WriteAuditTrail(studydb::Connection& connection, const TrailPeriod& period,
                            TableFormat format, CellGuard guard, std::ostream& out);

// How many changes the trail recorded for the rows of one site.
struct SiteChanges {
  std::string site;  // empty for rows that belong to no site
  std::int64_t changes = 0;
};

// The changes recorded from the first day (YYYY-MM-DD, UTC) up to, not
// including, the day after the period, by site in order of name.
std::vector<SiteChanges> ChangesPerSite(studydb::Connection& connection,
                                        const std::string& firstDay, const std::string& dayAfter);

// The report page's section on them.
std::string ChangesPerSiteHtml(const std::vector<SiteChanges>& sites);

}  // namespace ardeno::tools
