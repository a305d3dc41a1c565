// The rows of one workbook sheet read by column name, with the checks every
// sheet shares: known column names, required cells, yes-or-no and whole
// numbers. Each problem is added at its cell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/study/workbook.h"
#include "tools/study/workbook_columns.h"
#include "tools/study/workbook_problems.h"

namespace ardeno::tools {

class SheetRows;

// A row of the sheet that has something in it.
class SheetRow {
 public:
  SheetRow(const SheetRows& sheet, std::size_t index) : sheet_(&sheet), index_(index) {}

  int number() const { return static_cast<int>(index_) + 1; }
  WorkbookPlace Place(std::string_view column) const;
  // The cell's text, blanks at either end taken off; empty when the column is absent.
  std::string Text(std::string_view column) const;
  // The text, or a problem when it is empty.
  std::string Required(std::string_view column, std::string_view fix) const;
  // yes/no, true/false or 1/0; `fallback` when empty.
  bool YesNo(std::string_view column, bool fallback) const;
  // A whole number from least to most; `fallback` when empty and one is given.
  std::optional<long> WholeNumber(std::string_view column, long least, long most,
                                  std::optional<long> fallback = std::nullopt) const;
  void Problem(std::string_view column, std::string what, std::string fix) const;

 private:
  const SheetRows* sheet_;
  std::size_t index_;
};

class SheetRows {
 public:
  // The known sheet of that name in the workbook, checked against its columns;
  // a sheet the workbook lacks has no rows (and a problem when it is required).
  SheetRows(const Workbook& workbook, std::string_view sheet, bool required,
            WorkbookProblems& problems);

  const std::string& name() const { return name_; }
  std::vector<SheetRow> Rows() const;  // the rows below the header that are not empty
  WorkbookProblems& problems() const { return *problems_; }

 private:
  friend class SheetRow;
  std::string name_;
  const WorkbookSheet* sheet_ = nullptr;
  std::vector<std::string> columns_;  // the header, by position
  WorkbookProblems* problems_;
};

// Problems for the workbook's sheets that are not known, each with the nearest known name.
void CheckSheetNames(const Workbook& workbook, WorkbookProblems& problems);

}  // namespace ardeno::tools
