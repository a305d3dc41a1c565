// Trimming texts at either end.
#include "platform/text_trim.h"

namespace ardeno {

namespace {

// Finds the first and last character outside a given set and returns the stretch between them as a
// view into the caller's text, which the string versions copy.
std::string_view Trimmed(std::string_view text, std::string_view characters) {
  const auto first = text.find_first_not_of(characters);
  // Without this, substr would throw for a text of blanks alone.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

}  // namespace

std::string TrimBlanks(std::string_view text) { return std::string(Trimmed(text, " ")); }

std::string_view TrimBlanksView(std::string_view text) { return Trimmed(text, " "); }

std::string TrimWhiteSpace(std::string_view text) {
  return std::string(Trimmed(text, " \t\r\n"));
}

}  // namespace ardeno
