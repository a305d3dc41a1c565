// The study database as an encrypted SQLCipher file, as the registry lists it:
// the kind of any address that no other kind claims.
#pragma once

#include <string_view>

#include "studydb/engine.h"

namespace ardeno::studydb {

const Engine& SqlCipherEngine();

namespace sqlcipher {

// schema.sql of this folder, compiled in by studydb/embed_schema.cmake.
std::string_view SchemaText();

}  // namespace sqlcipher

}  // namespace ardeno::studydb
