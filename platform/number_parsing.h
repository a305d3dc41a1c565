// Reading numbers from text the way the desktop program converts values:
// blanks around the number allowed, anything else a type mismatch, a value
// out of range an overflow (both as ardeno::Error).
#pragma once

#include <cstdint>
#include <string_view>

namespace ardeno {

// A decimal number, fraction and exponent allowed.
double NumberFromText(std::string_view text);

// A whole number within [minimum, maximum]; a fraction is rounded half to even.
// Whole-number texts are read exactly, beyond the 53 bits a double holds.
std::int64_t WholeNumber(std::string_view text, std::int64_t minimum, std::int64_t maximum);

}  // namespace ardeno
