// Reading the data source and password out of a connection string.
#include "studydb/connection_string.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace ardeno::studydb {

namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Splits at ";" outside quotes.
std::vector<std::string_view> Items(std::string_view text) {
  std::vector<std::string_view> items;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      items.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  items.push_back(text.substr(start));
  return items;
}

std::string Unquoted(std::string_view value) {
  value = Trim(value);
  if (value.size() < 2 || (value.front() != '\'' && value.front() != '"') ||
      value.back() != value.front()) {
    return std::string(value);
  }
  const char quote = value.front();
  std::string unquoted;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    unquoted += value[i];
    if (value[i] == quote && value[i + 1] == quote) ++i;
  }
  return unquoted;
}

}  // namespace

ConnectionTarget ParseConnectionString(const std::string& text) {
  ConnectionTarget target;
  bool hasDataSource = false;
  for (std::string_view item : Items(text)) {
    const auto equals = item.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key = Lower(Trim(item.substr(0, equals)));
    const std::string value = Unquoted(item.substr(equals + 1));
    if (key == "data source") {
      target.dataSource = value;
      hasDataSource = true;
    } else if (EndsWith(key, "database password")) {
      target.password = value;
    }
  }
  if (!hasDataSource || target.dataSource.empty()) {
    throw Error(SQLITE_CANTOPEN, "The connection string names no database file (Data Source)");
  }
  return target;
}

std::string ConnectionStringValue(const std::string& value) {
  const bool plain = value.find(';') == std::string::npos && Trim(value) == value &&
                     (value.empty() || (value.front() != '\'' && value.front() != '"'));
  if (plain) return value;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace ardeno::studydb
