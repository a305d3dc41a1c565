// The problems the check of a workbook finds, each at its place: the sheet,
// the row as the spreadsheet numbers it and the column, what is wrong and the fix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ardeno::tools {

struct WorkbookPlace {
  std::string sheet;
  int row = 0;         // 0: the sheet as a whole
  std::string column;  // empty: the row as a whole
};

struct WorkbookProblem {
  WorkbookPlace place;
  std::string what;
  std::string fix;
};

// "survey, row 4, column next: WHAT (fix: FIX)".
std::string ProblemText(const WorkbookProblem& problem);

using WorkbookProblems = std::vector<WorkbookProblem>;

// The name of `known` nearest to `name` by edit distance; the first of the
// nearest when several are as near.
std::string NearestName(std::string_view name, const std::vector<std::string_view>& known);

}  // namespace ardeno::tools
