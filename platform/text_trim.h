// Trimming blanks the way the desktop program always has: spaces only, so
// tabs and line breaks at either end stay.
#pragma once

#include <string>
#include <string_view>

namespace ardeno {

std::string TrimBlanks(std::string_view text);

}  // namespace ardeno
