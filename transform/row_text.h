// Rows of the handheld tables as document text, and the escaping of values
// that go into a row without a CDATA section around them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ardeno::transform {

// "<R>", the fields as F1, F2, ... in order, "</R>". Values are written as given.
std::string TableRow(const std::vector<std::string>& fields);

// "&", "<" and ">" as character references, so a bare value cannot break the
// document; every other character stays.
std::string EscapeMarkup(std::string_view text);

}  // namespace ardeno::transform
