// The database structures the export knows: which handheld databases it can
// decode field by field, and with which field types.
#pragma once

#include <string>

#include "handheld/solvane_util.h"

namespace ardeno {

// The structure of dbname (names compared exactly), or found = False.
DatabaseStructureInfo KnownDatabaseStructure(const std::string& dbname);

}  // namespace ardeno
