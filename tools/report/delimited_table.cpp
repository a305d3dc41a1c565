// CSV and tab-separated rows.
#include "tools/report/delimited_table.h"

#include <regex>
#include <string_view>

#include "studydb/tab_separated_rows.h"

namespace ardeno::tools {

namespace {

bool IsNumber(const std::string& text) {
  static const std::regex number("[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?");
  return std::regex_match(text, number);
}

// The cell as a spreadsheet may open it: never as a formula.
std::string Guarded(const std::string& text) {
  if (text.empty() || std::string_view("=+-@\t\r").find(text[0]) == std::string_view::npos ||
      IsNumber(text)) {
    return text;
  }
  return "'" + text;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

void WriteTableRow(std::ostream& out, TableFormat format, const TableRow& row,
                   CellGuard guard) {
  const bool csv = format == TableFormat::Csv;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i) out << (csv ? "," : "\t");
    if (!row[i]) {
      if (!csv) out << "\\N";
      continue;
    }
    const std::string cell = guard == CellGuard::Formulas ? Guarded(*row[i]) : *row[i];
    out << (csv ? CsvField(cell) : studydb::TabSeparatedField(cell));
  }
  out << (csv ? "\r\n" : "\n");
}

}  // namespace ardeno::tools
