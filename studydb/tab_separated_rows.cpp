// Query rows as tab-separated text.
#include "studydb/tab_separated_rows.h"

#include <string>

namespace ardeno::studydb {

namespace {

std::string Escaped(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\\': escaped += "\\\\"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

void WriteTabSeparatedRows(Recordset& rows, std::ostream& out) {
  if (rows.FieldCount() == 0) return;
  for (std::size_t i = 0; i < rows.FieldCount(); ++i) {
    out << (i ? "\t" : "") << Escaped(rows.FieldName(i));
  }
  out << "\n";
  for (; !rows.Eof(); rows.MoveNext()) {
    for (std::size_t i = 0; i < rows.FieldCount(); ++i) {
      const Value& value = rows.Field(i);
      out << (i ? "\t" : "") << (value.IsNull() ? "\\N" : Escaped(value.ToText()));
    }
    out << "\n";
  }
}

}  // namespace ardeno::studydb
