// Query rows as tab-separated text, for people and scripts to read.
#pragma once

#include <ostream>
#include <string>

#include "studydb/recordset.h"

namespace ardeno::studydb {

// A line of column names, then one line per row from the current one on; a tab,
// line break or backslash inside a value is written as \t, \n, \r or \\, and
// Null as \N, which no value can read as. Writes nothing for a statement that
// returns no columns.
void WriteTabSeparatedRows(Recordset& rows, std::ostream& out);

// One value as it appears in such a line.
std::string TabSeparatedField(const std::string& text);

}  // namespace ardeno::studydb
