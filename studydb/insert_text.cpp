// Building the insert statements of the study database layer.
#include "studydb/insert_text.h"
#include "platform/ascii_case.h"

#include <algorithm>
#include <cctype>

namespace ardeno::studydb {

std::string QuotedName(const std::string& name, bool foldCase) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += foldCase ? AsciiLower(c) : c;
  }
  return quoted + "\"";
}

std::string NameList(const std::vector<std::string>& names, bool foldCase) {
  std::string list;
  for (const std::string& name : names) {
    list += (list.empty() ? "" : ", ") + QuotedName(name, foldCase);
  }
  return list;
}

std::string InsertText(const std::string& table, const std::vector<std::string>& columns,
                       bool foldCase) {
  std::string insert = "INSERT INTO " + QuotedName(table, foldCase);
  if (columns.empty()) return insert + " DEFAULT VALUES";
  std::string placeholders;
  for (std::size_t i = 0; i < columns.size(); ++i) placeholders += i ? ", ?" : "?";
  return insert + " (" + NameList(columns, foldCase) + ") VALUES (" + placeholders + ")";
}

}  // namespace ardeno::studydb
