// Writes a table of texts as RFC 4180 CSV (CRLF line ends, a field with a comma,
// quote or line break quoted and its quotes doubled) or as tab-separated lines
// (escaped as `ardeno studydb sql` prints them). A missing value (Null) is an
// empty CSV field and \N in tab-separated lines. A spreadsheet opens a cell
// that begins with =, +, -, @, tab or carriage return as a formula: such a
// cell gets a leading apostrophe unless it is a number, or the cells are
// wanted raw, as stored.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ardeno::tools {

enum class TableFormat { Csv, Tsv };
enum class CellGuard { Formulas, Raw };

using TableRow = std::vector<std::optional<std::string>>;

void WriteTableRow(std::ostream& out, TableFormat format, const TableRow& row,
                   CellGuard guard = CellGuard::Formulas);

}  // namespace ardeno::tools
