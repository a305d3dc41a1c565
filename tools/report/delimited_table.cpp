// CSV and tab-separated rows.
#include "tools/report/delimited_table.h"

#include <regex>
#include <string_view>

#include "studydb/tab_separated_rows.h"

namespace ardeno::tools {

namespace {

// Writes one row at a time: a cell is checked for a formula start, given its apostrophe where
// wanted, and only then quoted for CSV or escaped for tabs. A number counts only when the whole
// text matches, so -5 and +1e3 go out unguarded while -5+A1 does not. Nothing is kept between
// rows, so the caller passes the same format and guard each time.
bool IsNumber(const std::string& text) {
  static const std::regex number("[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?");
  return std::regex_match(text, number);
}

// Whether a spreadsheet would open the cell as a formula.
bool OpensAsFormula(const std::string& text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos &&
         !IsNumber(text);
}

void WriteCsvField(std::ostream& out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out << text;
    return;
  }
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  out << quoted << '"';
}

}  // namespace

void WriteTableRow(std::ostream& out, TableFormat format, const TableRow& row,
                   CellGuard guard) {
  const bool csv = format == TableFormat::Csv;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i) out << (csv ? "," : "\t");
    // A Null in CSV writes nothing after its comma, just as an empty text does.
    if (!row[i]) {
      if (!csv) out << "\\N";
      continue;
    }
    // Most cells go out as they are, without a copy.
    const bool guarded = guard == CellGuard::Formulas && OpensAsFormula(*row[i]);
    // The apostrophe is added before the quoting and so lands inside the quotes: =A1,B1 becomes
    // "'=A1,B1" in CSV.
    const std::string apostrophed = guarded ? "'" + *row[i] : std::string();
    const std::string& cell = guarded ? apostrophed : *row[i];
    if (csv) {
      WriteCsvField(out, cell);
    } else {
      out << studydb::TabSeparatedField(cell);
    }
  }
  out << (csv ? "\r\n" : "\n");
}

}  // namespace ardeno::tools
