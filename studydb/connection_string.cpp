// Reading the data source and password out of a connection string.
#include "studydb/connection_string.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/error.h"

namespace ardeno::studydb {

namespace {

// Splits a connection string into items and picks the data source and password from them. Items
// lowers the keys and undoes the quoting; ParseConnectionString keeps the two values it needs and
// ignores other keys, the last of a repeated key winning. ConnectionStringValue goes the other
// way, quoting a value where needed so that Items reads it back unchanged.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

struct Item {
  std::string key;
  std::string value;
};

// A value is quoted only when its first character (after blanks) is a quote;
// then it runs to the closing quote, a doubled quote standing for one. Any other
// value runs to the next ";", quotes inside it taken as written.
std::vector<Item> Items(std::string_view text) {
  std::vector<Item> items;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t equals = text.find_first_of("=;", at);
    // A piece with no "=" before its ";" is passed over, which also covers empty pieces such as
    // ";;".
    if (equals == std::string_view::npos || text[equals] == ';') {
      at = equals == std::string_view::npos ? text.size() : equals + 1;
      continue;
    }
    Item item{AsciiLowered(Trim(text.substr(at, equals - at))), ""};
    std::size_t i = equals + 1;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '\'' || text[i] == '"')) {
      const char quote = text[i];
      for (++i; i < text.size(); ++i) {
        if (text[i] != quote) {
          item.value += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == quote) {
          // Takes one quote for two and steps past both: 'it''s' reads as it's.
          item.value += text[++i];
        } else {
          ++i;
          break;
        }
      }
      // Whatever stands between the closing quote and the next ";" is dropped.
      const std::size_t next = text.find(';', i);
      at = next == std::string_view::npos ? text.size() : next + 1;
    } else {
      const std::size_t next = text.find(';', i);
      const std::size_t valueEnd = next == std::string_view::npos ? text.size() : next;
      item.value = std::string(Trim(text.substr(i, valueEnd - i)));
      // This is one past the end when no ";" follows, which ends the loop all the same.
      at = valueEnd + 1;
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

ConnectionTarget ParseConnectionString(const std::string& text) {
  ConnectionTarget target;
  bool hasDataSource = false;
  for (Item& item : Items(text)) {
    if (item.key == "data source") {
      target.dataSource = std::move(item.value);
      hasDataSource = true;
    } else if (EndsWith(item.key, "database password")) {
      // Just the end of the key is compared, so it may have a prefix, as in "x:database password".
      target.password = std::move(item.value);
    }
  }
  if (!hasDataSource || target.dataSource.empty()) {
    throw Error(SQLITE_CANTOPEN, "The connection string names no database file (Data Source)");
  }
  return target;
}

std::string ConnectionStringValue(const std::string& value) {
  // Blanks at either end call for quotes too, since an unquoted value is trimmed when read.
  const bool plain = value.find_first_of(";'\"") == std::string::npos && Trim(value) == value;
  if (plain) return value;
  std::string quoted = "\"";
  for (char c : value) {
    // A quote inside is doubled: a"b becomes "a""b", which Items turns back into a"b.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace ardeno::studydb
