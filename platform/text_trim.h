// Trimming texts at either end: blanks the way the desktop program always has
// (spaces only, so tabs and line breaks stay), and white space the way an XML
// reader trims a field's text.
#pragma once

#include <string>
#include <string_view>

namespace ardeno {

std::string TrimBlanks(std::string_view text);
// The same, as a view into the text, for readers that only look.
std::string_view TrimBlanksView(std::string_view text);
// Spaces, tabs, carriage returns and line feeds.
std::string TrimWhiteSpace(std::string_view text);

}  // namespace ardeno
