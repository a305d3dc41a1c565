// Text made safe for an HTML page or SVG: &, <, >, " and ' as entities.
#pragma once

#include <string>

namespace ardeno::tools {

std::string HtmlEscaped(const std::string& text);

}  // namespace ardeno::tools
