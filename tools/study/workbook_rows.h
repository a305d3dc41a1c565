// Filling the sheets of a study workbook by column name: the header comes from
// the column list, and a row's cells land under their columns whatever order
// the code names them in.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/study/workbook.h"

namespace ardeno::tools {

// Every sheet of the study workbook, in export order, each with its header row.
// The export writes them all, a sheet without rows as its header alone.
Workbook EmptyStudyWorkbook();

// The sheet of that name; throws std::logic_error when the workbook has none.
WorkbookSheet& SheetNamed(Workbook& workbook, std::string_view name);

using WorkbookCells = std::vector<std::pair<std::string_view, std::string>>;

// Adds a row holding the cells under the columns they name, the others empty.
// Throws std::logic_error for a column the sheet's header does not have.
void AddWorkbookRow(WorkbookSheet& sheet, const WorkbookCells& cells);

// "yes" or "no", as the yes-or-no columns are written.
std::string YesNo(bool yes);

}  // namespace ardeno::tools
