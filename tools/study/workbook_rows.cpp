// Rows of the study workbook by column name.
#include "tools/study/workbook_rows.h"

#include <algorithm>
#include <stdexcept>

#include "tools/study/workbook_columns.h"

namespace ardeno::tools {

Workbook EmptyStudyWorkbook() {
  Workbook workbook;
  for (const WorkbookSheetColumns& sheet : kWorkbookSheets) {
    WorkbookSheet& made = workbook.sheets.emplace_back();
    made.name = sheet.sheet;
    // Copies the column names into row 0, which AddWorkbookRow needs to find its columns.
    made.rows.emplace_back(sheet.columns.begin(), sheet.columns.end());
  }
  return workbook;
}

// The reference points into workbook.sheets, so adding a sheet afterwards may invalidate it.
WorkbookSheet& SheetNamed(Workbook& workbook, std::string_view name) {
  for (WorkbookSheet& sheet : workbook.sheets) {
    if (sheet.name == name) return sheet;
  }
  throw std::logic_error("the workbook has no sheet " + std::string(name));
}

void AddWorkbookRow(WorkbookSheet& sheet, const WorkbookCells& cells) {
  // Throws std::out_of_range for a sheet without a header row. The reference points into
  // sheet.rows, so it must not be used after the push_back below.
  const std::vector<std::string>& header = sheet.rows.at(0);
  std::vector<std::string> row(header.size());
  for (const auto& [column, text] : cells) {
    const auto found = std::find(header.begin(), header.end(), column);
    if (found == header.end()) {
      throw std::logic_error("the sheet " + sheet.name + " has no column " +
                             std::string(column));
    }
    // When cells names a column twice, the later text wins.
    row[static_cast<std::size_t>(found - header.begin())] = text;
  }
  sheet.rows.push_back(std::move(row));
}

std::string YesNo(bool yes) { return yes ? "yes" : "no"; }

}  // namespace ardeno::tools
