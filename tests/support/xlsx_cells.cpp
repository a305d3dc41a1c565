// Reading a .xlsx file's cells with openpyxl.
#include "tests/support/xlsx_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/support/process_runner.h"

namespace ardeno::testing {

namespace {

// Two lists of lines in one format are built here so that a test can compare them whole. One is
// the output of a Python script run on the workbook; the other is made from the cell texts the
// workbook was written with. Both keep the line naming the sheets first and sort the rest as plain
// strings, so the order in which cells were visited does not matter.
std::string Hex(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  // An unsigned char keeps bytes from 0x80 up positive, so both indexes stay within 0 to 15: 0xC3
  // gives "c3".
  for (const unsigned char c : text) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

}  // namespace

std::vector<std::string> CellsOpenpyxlReads(const std::filesystem::path& xlsx) {
  const ProcessResult read = RunProcess(
      {"/usr/bin/python3",
       (std::filesystem::path(ARDENO_SOURCE_DIR) / "tests" / "support" / "xlsx_cells.py").string(),
       xlsx.string()});
  EXPECT_EQ(read.exitStatus, 0) << "python3-openpyxl (scripts/install-deps.sh): " << read.err;
  std::vector<std::string> cells;
  std::istringstream lines(read.out);
  for (std::string line; std::getline(lines, line);) cells.push_back(line);
  // A script that printed nothing leaves no first line to step over, and begin() + 1 would then be
  // undefined.
  if (!cells.empty()) std::sort(cells.begin() + 1, cells.end());
  return cells;
}

std::vector<std::string> TextCellsUnderABoldHeader(const std::vector<SheetCells>& sheets) {
  std::vector<std::string> cells;
  std::string order = "sheets";
  for (const auto& [name, rows] : sheets) {
    order += "\t" + name;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        if (rows[r][c].empty()) continue;
        cells.push_back(name + "\t" + std::to_string(r + 1) + "\t" + std::to_string(c + 1) +
                        "\ts\t" + (r == 0 ? "bold" : "plain") + "\t" + Hex(rows[r][c]));
      }
    }
  }
  std::sort(cells.begin(), cells.end());
  cells.insert(cells.begin(), order);
  return cells;
}

}  // namespace ardeno::testing
