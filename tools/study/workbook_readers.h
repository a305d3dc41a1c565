// Reading a study workbook from a file: a .xlsx or .ods spreadsheet, or a
// folder of CSV files, one per sheet. Each reader keeps empty rows, so that
// rows[i] is the row the spreadsheet numbers i + 1.
#pragma once

#include <filesystem>

#include "tools/study/workbook.h"

namespace ardeno::tools {

// The workbook at `path`, by its kind: a folder, a .xlsx or a .ods file.
// Throws ardeno::Error for a path of another kind or a file that cannot be read.
Workbook ReadWorkbook(const std::filesystem::path& path);

// Each NAME.csv file of the folder as the sheet NAME (RFC 4180: quoted fields,
// doubled quotes, CRLF or LF line ends; a leading byte order mark is skipped).
Workbook ReadCsvFolder(const std::filesystem::path& folder);

// The sheets of one CSV text.
WorkbookSheet ParseCsvSheet(std::string name, const std::string& text);

// The sheets of a .xlsx or .ods file, each cell as the text the spreadsheet shows.
Workbook ReadSpreadsheet(const std::filesystem::path& file);

}  // namespace ardeno::tools
