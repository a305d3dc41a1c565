// Conversion between the UTF-16 text of the library's callers and the UTF-8
// text of the handheld layer.
#pragma once

#include <string>
#include <string_view>

namespace ardeno::component {

// Each invalid or lone surrogate unit becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
// Each invalid byte sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace ardeno::component
