// Numbering the placeholders of a statement for the server.
#include "studydb/postgresql/server_sql.h"

#include "studydb/sql_scan.h"

namespace ardeno::studydb {

ServerStatement ForServer(const std::string& sql) {
  ServerStatement statement;
  statement.text.reserve(sql.size() + 16);
  std::size_t i = 0;
  while (i < sql.size()) {
    const std::size_t skipped = SkipQuotedOrComment(sql, i);
    if (skipped != i) {
      statement.text.append(sql, i, skipped - i);
      i = skipped;
    } else if (sql[i] == '?') {
      statement.text += '$' + std::to_string(++statement.placeholders);
      ++i;
    } else {
      statement.text += sql[i++];
    }
  }
  return statement;
}

}  // namespace ardeno::studydb
