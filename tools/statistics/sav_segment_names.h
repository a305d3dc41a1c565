// ReadStat names the segments of an SPSS very long string (over 255 bytes)
// after the first five letters of its variable and a counter that wraps, so
// segment names can repeat one another or a variable's own name, and readers
// then lose or invent variables. This gives each segment of a written file a
// name no other variable or segment has.
#pragma once

#include <string>

namespace ardeno::tools {

// Renames the segments in the dictionary of the .sav bytes in place. Throws
// ardeno::Error when the dictionary does not read.
void NameLongStringSegmentsApart(std::string& sav);

}  // namespace ardeno::tools
