// The SQL of the study database routines as a PostgreSQL server reads it: the
// "?" placeholders become "$1", "$2", … in order.
#pragma once

#include <cstddef>
#include <string>

namespace ardeno::studydb {

struct ServerStatement {
  std::string text;
  std::size_t placeholders = 0;
};

// Numbers every "?" outside quoted text, quoted names and comments.
ServerStatement ForServer(const std::string& sql);

// The server folds unquoted names to lower case; the statement still holds them
// as their author spelled them, which is how the file reports them.
std::string AsSpelledIn(const std::string& sql, const std::string& name);

}  // namespace ardeno::studydb
