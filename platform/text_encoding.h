// Handheld bytes are Windows-1252; text inside the program is UTF-8. Also the
// strict UTF-8 reading every other conversion builds on, and iconv for the
// encodings documents arrive in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ardeno::platform {

// The length of the well-formed UTF-8 character at `at` (1 to 4) with its code
// point in `codePoint`; 0 when the bytes there are not one: a stray
// continuation byte, an overlong form, a surrogate, a value beyond U+10FFFF or
// a sequence cut short.
std::size_t Utf8CharacterAt(const std::string& text, std::size_t at, char32_t& codePoint);

// Offset of the first byte that does not start a well-formed UTF-8 character,
// or npos when the whole text is well-formed.
std::size_t FirstInvalidUtf8(const std::string& text);

// Each character becomes its Windows-1252 byte; one the code page lacks, and
// every byte of a malformed UTF-8 sequence, becomes "?".
std::string Utf8ToCp1252(const std::string& utf8);
// Each byte becomes its character; the five bytes Windows-1252 leaves undefined
// map to the C1 control of the same number.
std::string Cp1252ToUtf8(const std::string& bytes);

struct Utf8Conversion {
  std::string text;                       // the UTF-8 text, when it converted
  std::size_t invalidAt = std::string::npos;  // byte offset of the first byte that did not
  bool known = true;                      // false: iconv does not know the encoding
};

// Converts bytes written in `encoding` (any name iconv knows, such as
// "ISO-8859-1", "windows-1252", "UTF-16") to UTF-8.
Utf8Conversion ConvertToUtf8(const std::string& bytes, const std::string& encoding);

}  // namespace ardeno::platform
