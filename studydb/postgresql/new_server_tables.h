// Giving a PostgreSQL server's database the study tables.
#pragma once

#include <string_view>

#include "studydb/connection_string.h"

namespace ardeno::studydb {

// A server's database is made by its administrator; it gets the schema here,
// unless it holds a study database already, which throws ardeno::Error as any
// failure does. The password is used only when the server asks for one that
// the address does not give.
void CreateServerTables(const ConnectionTarget& target, std::string_view schema);

}  // namespace ardeno::studydb
