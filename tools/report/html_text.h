// Text made safe for an HTML page or SVG: &, <, >, " and ' as entities, and
// the controls that reorder text (U+202E and its kin) shown by name.
#pragma once

#include <string>

namespace ardeno::tools {

std::string HtmlEscaped(const std::string& text);

}  // namespace ardeno::tools
