// The parts of a connection string that locate and unlock the study database.
#pragma once

#include <string>

namespace ardeno::studydb {

struct ConnectionTarget {
  std::string dataSource;  // the database file
  std::string password;    // empty when the string sets none
  // Where the password came from, named in errors instead of its value; when
  // empty, the database_password setting is named if the password is its value.
  std::string passwordSource = {};
};

// Reads "key=value" items separated by ";" (keys without regard to case, blanks
// around keys and values ignored; a value that starts with ' or " is quoted and
// holds that quote doubled, a quote later in a value is taken as written):
// "Data Source" and "...Database Password". The provider and any other key are
// accepted as written. Throws ardeno::Error when no Data Source is given; the
// error text never repeats the string, which holds the password.
ConnectionTarget ParseConnectionString(const std::string& text);

// The value as it is written into a connection string: unchanged, unless it
// holds ";", ' or " or has blanks around it; then between double quotes, inner
// double quotes doubled, so that ParseConnectionString reads it back whole.
std::string ConnectionStringValue(const std::string& value);

}  // namespace ardeno::studydb
