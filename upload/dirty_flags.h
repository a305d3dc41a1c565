// Clearing the dirty flags of handheld records the upload is done with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handheld/solvane_util.h"

namespace ardeno {

// The flag-clearing routine counts in 16 bits: long lists go in parts. False
// when a part was not cleared (the routine has shown why); its records stay
// dirty and the next HotSync finds them stored.
bool ClearDirtyFlags(CSolvaneUtil& util, const std::vector<std::int32_t>& ids,
                     const std::string& dbname);

}  // namespace ardeno
