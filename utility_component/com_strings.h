// The library's strings as the C++ side reads and makes them.
#pragma once

#include <string>
#include <string_view>

#include "utility_component/solvane_utility.h"

namespace ardeno::component {

// The units of a string; a NULL string is the empty text.
std::u16string_view StringUnits(SolvaneBstr text);

// The UTF-8 text of a string argument passed by reference; a NULL reference
// fails the call.
std::string ArgumentText(const SolvaneBstr* argument);

// A new string for a result; throws std::bad_alloc when none can be had.
SolvaneBstr NewString(std::u16string_view text);
SolvaneBstr NewStringFromUtf8(const std::string& text);

}  // namespace ardeno::component
