// Handheld bytes are Windows-1252; text inside the program is UTF-8.
#pragma once

#include <string>

namespace ardeno::platform {

// Each character becomes its Windows-1252 byte; one the code page lacks becomes "?".
std::string Utf8ToCp1252(const std::string& utf8);
// Each byte becomes its character; the five bytes Windows-1252 leaves undefined
// map to the C1 control of the same number.
std::string Cp1252ToUtf8(const std::string& bytes);

}  // namespace ardeno::platform
