// The registry of the kinds of study database: which kind an address names.
// A new kind is a folder under studydb/ and one line in engines.cpp.
#pragma once

#include <string>

#include "studydb/engine.h"

namespace ardeno::studydb {

// The kind of study database the data source names; a database file when no
// other kind claims the address.
const Engine& EngineFor(const std::string& dataSource);

}  // namespace ardeno::studydb
