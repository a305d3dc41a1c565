// Numbering the placeholders of a statement for the server.
#include "studydb/server_sql.h"

namespace ardeno::studydb {

ServerStatement ForServer(const std::string& sql) {
  ServerStatement statement;
  statement.text.reserve(sql.size() + 16);
  std::size_t i = 0;
  const auto copyUntil = [&](const std::string& end) {
    const std::size_t stop = sql.find(end, i);
    const std::size_t to = stop == std::string::npos ? sql.size() : stop + end.size();
    statement.text.append(sql, i, to - i);
    i = to;
  };
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // A doubled quote inside is two quoted runs back to back, so this holds.
      statement.text += c;
      ++i;
      copyUntil(std::string(1, c));
    } else if (sql.compare(i, 2, "--") == 0) {
      copyUntil("\n");
    } else if (sql.compare(i, 2, "/*") == 0) {
      copyUntil("*/");
    } else if (c == '?') {
      statement.text += '$' + std::to_string(++statement.placeholders);
      ++i;
    } else {
      statement.text += c;
      ++i;
    }
  }
  return statement;
}

}  // namespace ardeno::studydb
