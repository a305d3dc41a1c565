// Writing a text as a JSON string literal.
#include "platform/json_text.h"

#include <cstdio>

#include "platform/text_encoding.h"

namespace ardeno::platform {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    char32_t ignored = 0;
    const std::size_t length = Utf8CharacterAt(text, at, ignored);
    if (length == 0) {
      // A JSON text must be UTF-8: a byte that starts no character is shown as U+FFFD.
      out += "\\ufffd";
      ++at;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out.append(text, at, length);
        }
    }
    at += length;
  }
  return out + "\"";
}

}  // namespace ardeno::platform
