// The study database on a PostgreSQL server, as the registry lists it.
#pragma once

#include <string_view>

#include "studydb/engine.h"

namespace ardeno::studydb {

const Engine& PostgreSqlEngine();

namespace postgresql {

// schema_postgresql.sql of this folder, compiled in by studydb/embed_schema.cmake.
std::string_view SchemaText();

}  // namespace postgresql

}  // namespace ardeno::studydb
