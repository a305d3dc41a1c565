// Query rows as tab-separated text.
#include "studydb/tab_separated_rows.h"

#include <string>

namespace ardeno::studydb {

// Turns a Recordset into escaped lines, the names first and then the rows, advancing it to its
// end. Both names and values pass through TabSeparatedField, so a tab or line break in the output
// is always a separator.
std::string TabSeparatedField(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      // Without this a value holding a backslash and a "t" would read as a tab; it comes out as
      // \\t.
      case '\\': escaped += "\\\\"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

void WriteTabSeparatedRows(Recordset& rows, std::ostream& out) {
  if (rows.FieldCount() == 0) return;
  for (std::size_t i = 0; i < rows.FieldCount(); ++i) {
    out << (i ? "\t" : "") << TabSeparatedField(rows.FieldName(i));
  }
  out << "\n";
  for (; !rows.Eof(); rows.MoveNext()) {
    for (std::size_t i = 0; i < rows.FieldCount(); ++i) {
      const Value& value = rows.Field(i);
      out << (i ? "\t" : "") << (value.IsNull() ? "\\N" : TabSeparatedField(value.ToText()));
    }
    out << "\n";
  }
}

}  // namespace ardeno::studydb
