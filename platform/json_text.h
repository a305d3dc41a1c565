// Writing a text as a JSON string literal.
#pragma once

#include <string>

namespace ardeno::platform {

// The text between double quotes, with quotes, backslashes and control characters
// escaped; a byte that starts no UTF-8 character becomes \ufffd, so the literal is
// always valid UTF-8.
std::string JsonString(const std::string& text);

}  // namespace ardeno::platform
