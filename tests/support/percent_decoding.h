// Reading the escaped form of a table exchange document back as XML text.
#pragma once

#include <string>

namespace ardeno::testing {

// Replaces every "%" and the two hexadecimal digits after it by the character of that code.
std::string PercentDecoded(const std::string& text);

}  // namespace ardeno::testing
