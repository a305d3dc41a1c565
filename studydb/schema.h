// The schema of an empty study database, from studydb/schema.sql.
#pragma once

#include <string_view>

namespace ardeno::studydb {

// Every CREATE statement of the study database, as one SQL script.
std::string_view SchemaSql();

}  // namespace ardeno::studydb
