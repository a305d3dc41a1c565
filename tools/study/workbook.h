// A study workbook as sheets of text cells: the form every reader (.xlsx,
// .ods, a folder of CSV files) makes and every writer takes, so that the
// build and the export never see a file format.
#pragma once

#include <string>
#include <vector>

namespace ardeno::tools {

struct WorkbookSheet {
  std::string name;
  // rows[0] names the columns; a cell is its text as the spreadsheet shows it.
  std::vector<std::vector<std::string>> rows;
};

struct Workbook {
  std::vector<WorkbookSheet> sheets;  // in the order the file holds them
};

}  // namespace ardeno::tools
