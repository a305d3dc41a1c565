// The cells of a .xlsx file as openpyxl (Debian's python3-openpyxl), an
// independent reader, sees them, set beside the cells a workbook was written
// with: one line per non-empty cell, "SHEET\tROW\tCOLUMN\tTYPE\tWEIGHT\tHEX"
// (openpyxl's data type, bold or plain, the text's UTF-8 bytes in hex), sorted
// after a first line naming the sheets in order.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ardeno::testing {

using SheetCells = std::pair<std::string, std::vector<std::vector<std::string>>>;

// What openpyxl reads in the file.
std::vector<std::string> CellsOpenpyxlReads(const std::filesystem::path& xlsx);

// What it should read for sheets written all as text under a bold first row.
std::vector<std::string> TextCellsUnderABoldHeader(const std::vector<SheetCells>& sheets);

}  // namespace ardeno::testing
