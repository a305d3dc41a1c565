// A study database's address as it may be shown: a server address without the
// password it may hold.
#pragma once

#include <string>

namespace ardeno::studydb {

// The file's path unchanged; for a postgresql:// URL the password after the
// user name, and for a libpq connection string the value of password=, are
// written as "***".
std::string DisplayedAddress(const std::string& dataSource);

}  // namespace ardeno::studydb
