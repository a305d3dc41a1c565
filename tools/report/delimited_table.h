// Writes a table of texts as RFC 4180 CSV (CRLF line ends, a field with a comma,
// quote or line break quoted and its quotes doubled) or as tab-separated lines
// (escaped as `ardeno studydb sql` prints them). A missing value (Null) is an
// empty CSV field and \N in tab-separated lines.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ardeno::tools {

enum class TableFormat { Csv, Tsv };

using TableRow = std::vector<std::optional<std::string>>;

void WriteTableRow(std::ostream& out, TableFormat format, const TableRow& row);

}  // namespace ardeno::tools
