// The parts of a connection string that locate and unlock the study database.
#pragma once

#include <string>

namespace ardeno::studydb {

struct ConnectionTarget {
  std::string dataSource;  // the database file
  std::string password;    // empty when the string sets none
};

// Reads "key=value" items separated by ";" (keys without regard to case, blanks
// around keys and values ignored, a value may be quoted with ' or "): "Data Source"
// and "...Database Password". The provider and any other key are accepted as
// written. Throws ardeno::Error when no Data Source is given; the error text never
// repeats the string, which holds the password.
ConnectionTarget ParseConnectionString(const std::string& text);

}  // namespace ardeno::studydb
