// Conversions of the texts the transformation reads: blanks trimmed, Booleans
// as the protocol document writes them, ids as numbers for the database.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_trim.h"

namespace ardeno::transform {

// "true" or "false" in any letter case, or a decimal number (true when not 0).
// Throws ardeno::Error (type mismatch) for any other text.
bool BooleanFromText(std::string_view text);

// A whole number written in decimal, blanks around allowed (" 12" reads as 12).
// Throws ardeno::Error (type mismatch) for any other text, the empty text included.
std::int64_t IdFromText(std::string_view text);

}  // namespace ardeno::transform
