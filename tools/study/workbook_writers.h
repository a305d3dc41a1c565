// Writing a study workbook: a .xlsx file, or a folder of CSV files with one
// file per sheet (survey.csv), which diffs well in version control. Every cell
// is written as text, so codes such as 007 and times such as 07:30 stay as
// written and a cell beginning with = never becomes a formula.
#pragma once

#include <filesystem>
#include <string>

#include "tools/study/workbook.h"

namespace ardeno::tools {

// The CSV file of one sheet: RFC 4180, UTF-8 without a byte-order mark, CRLF
// line ends; the same bytes for the same sheet.
std::string SheetCsvText(const WorkbookSheet& sheet);

// Writes a folder of the sheets' CSV files, making the folder (owner-only)
// when missing. A folder holding anything but those files is refused before
// anything is written, and so is a symbolic link in its place. Throws
// ardeno::Error.
void WriteWorkbookCsvFolder(const Workbook& workbook, const std::filesystem::path& folder);

// Writes the .xlsx file: a sheet per sheet, the header row bold. The file is
// replaced whole, by renaming. Throws ardeno::Error.
void WriteWorkbookXlsx(const Workbook& workbook, const std::filesystem::path& file);

// True when the output named is a .xlsx file (any case); anything else is a folder.
bool NamesXlsxFile(const std::filesystem::path& out);

// Writes the workbook in the kind its name asks for.
void WriteWorkbook(const Workbook& workbook, const std::filesystem::path& out);

}  // namespace ardeno::tools
