// Numbering the placeholders of a statement for the server, and the names it spells.
#include "studydb/postgresql/server_sql.h"

#include <cctype>

#include "platform/ascii_case.h"
#include "studydb/sql_scan.h"

namespace ardeno::studydb {

namespace {

// Rewrites a statement's "?" marks as the server's numbered parameters, and finds a column name
// from the server again in the statement to recover its capitals. Both work on the text alone,
// without parsing the SQL.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::string AsSpelledIn(const std::string& sql, const std::string& name) {
  if (name.empty()) return name;
  for (std::size_t at = 0; at + name.size() <= sql.size(); ++at) {
    // Whole words only: "id" does not match inside "SiteId".
    if ((at > 0 && IsWordCharacter(sql[at - 1])) ||
        (at + name.size() < sql.size() && IsWordCharacter(sql[at + name.size()]))) {
      continue;
    }
    bool same = true;
    for (std::size_t i = 0; same && i < name.size(); ++i) {
      // Only the statement's side is lowered, so "siteid" finds "SiteId", while a name holding
      // capitals matches nothing and is returned unchanged.
      same = AsciiLower(sql[at + i]) == name[i];
    }
    if (same) return sql.substr(at, name.size());
  }
  return name;
}

ServerStatement ForServer(const std::string& sql) {
  ServerStatement statement;
  statement.text.reserve(sql.size() + 16);
  std::size_t i = 0;
  while (i < sql.size()) {
    // Quoted text and comments are copied whole, so a "?" inside them is not numbered.
    const std::size_t skipped = SkipQuotedOrComment(sql, i);
    if (skipped != i) {
      statement.text.append(sql, i, skipped - i);
      i = skipped;
    } else if (sql[i] == '?') {
      // Counted from 1: "a = ? AND b = ?" becomes "a = $1 AND b = $2".
      statement.text += '$' + std::to_string(++statement.placeholders);
      ++i;
    } else {
      statement.text += sql[i++];
    }
  }
  return statement;
}

}  // namespace ardeno::studydb
