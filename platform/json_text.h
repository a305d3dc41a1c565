// Writing a text as a JSON string literal.
#pragma once

#include <string>

namespace ardeno::platform {

// The text between double quotes, with quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& text);

}  // namespace ardeno::platform
