// Rows of the handheld tables as document text.
#include "transform/row_text.h"

#include "handheld/table_document.h"

namespace ardeno::transform {

// Builds a table row by naming each field after its position, and escapes markup characters in
// values that go in bare.
std::string TableRow(const std::vector<std::string>& fields) {
  std::string row = "<R>";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    row += XmlElement("F" + std::to_string(i + 1), fields[i]);
  }
  return row + "</R>";
}

std::string EscapeMarkup(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // One pass over the source characters, so the ampersand of a replacement is not escaped a
    // second time.
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace ardeno::transform
