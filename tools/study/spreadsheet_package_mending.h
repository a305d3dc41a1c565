// What liborcus 0.17 cannot read in some writers' spreadsheet files, mended in
// a copy held in memory before liborcus reads it: in a .xlsx, relationships
// that name their parts by absolute names and strings written inline in the
// cells (openpyxl writes both); in a .ods, time cells (which it drops), made
// text cells showing the time. The file itself is never changed.
#pragma once

#include <string>

namespace ardeno::tools {

enum class SpreadsheetPackage { Xlsx, Ods };

// The package's bytes, mended where needed; the same bytes when nothing is.
// Throws ardeno::Error for a file that is not a readable zip package.
std::string MendedSpreadsheetPackage(const std::string& bytes, SpreadsheetPackage kind);

}  // namespace ardeno::tools
