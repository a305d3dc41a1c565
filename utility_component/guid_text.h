// Comparing GUIDs and writing them the way the registry file holds them.
#pragma once

#include <string>

#include "utility_component/solvane_utility.h"

namespace ardeno::component {

bool SameGuid(const SolvaneGuid& a, const SolvaneGuid& b);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
std::string GuidText(const SolvaneGuid& guid);

}  // namespace ardeno::component
