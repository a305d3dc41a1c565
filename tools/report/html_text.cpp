// Escaping text for HTML.
#include "tools/report/html_text.h"

#include <cstdio>
#include <string_view>

namespace ardeno::tools {

namespace {

// The UTF-8 form of a character that reorders the text around it (the
// directional marks, embeddings, overrides and isolates), and its code point.
struct DirectionControl {
  std::string_view bytes;
  unsigned codePoint;
};
constexpr DirectionControl kDirectionControls[] = {
    {"\xD8\x9C", 0x061C},     {"\xE2\x80\x8E", 0x200E}, {"\xE2\x80\x8F", 0x200F},
    {"\xE2\x80\xAA", 0x202A}, {"\xE2\x80\xAB", 0x202B}, {"\xE2\x80\xAC", 0x202C},
    {"\xE2\x80\xAD", 0x202D}, {"\xE2\x80\xAE", 0x202E}, {"\xE2\x81\xA6", 0x2066},
    {"\xE2\x81\xA7", 0x2067}, {"\xE2\x81\xA8", 0x2068}, {"\xE2\x81\xA9", 0x2069},
};

// The control starting at `at`, if one does. Each begins with 0xD8 or 0xE2,
// so other bytes cost one comparison.
const DirectionControl* DirectionControlAt(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead != 0xD8 && lead != 0xE2) return nullptr;
  for (const DirectionControl& control : kDirectionControls) {
    if (std::string_view(text).substr(at, control.bytes.size()) == control.bytes) {
      return &control;
    }
  }
  return nullptr;
}

}  // namespace

std::string HtmlEscaped(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Shown by name, so that a participant code never reads reversed.
    if (const DirectionControl* control = DirectionControlAt(text, at)) {
      char name[16];
      std::snprintf(name, sizeof name, "[U+%04X]", control->codePoint);
      escaped += name;
      at += control->bytes.size() - 1;
      continue;
    }
    switch (const char c = text[at]) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace ardeno::tools
