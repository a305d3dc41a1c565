// CSV and tab-separated rows.
#include "tools/report/delimited_table.h"

#include "studydb/tab_separated_rows.h"

namespace ardeno::tools {

namespace {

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

void WriteTableRow(std::ostream& out, TableFormat format, const TableRow& row) {
  const bool csv = format == TableFormat::Csv;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i) out << (csv ? "," : "\t");
    if (!row[i]) {
      if (!csv) out << "\\N";
    } else {
      out << (csv ? CsvField(*row[i]) : studydb::TabSeparatedField(*row[i]));
    }
  }
  out << (csv ? "\r\n" : "\n");
}

}  // namespace ardeno::tools
