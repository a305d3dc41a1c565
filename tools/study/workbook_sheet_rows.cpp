// Reading a sheet's cells by column name.
#include "tools/study/workbook_sheet_rows.h"

#include <algorithm>
#include <charconv>

namespace ardeno::tools {

namespace {

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

bool IsEmptyRow(const std::vector<std::string>& row) {
  // Cells of blanks alone count as empty, and so does a row with no cells at all.
  return std::all_of(row.begin(), row.end(),
                     [](const std::string& cell) { return Trimmed(cell).empty(); });
}

std::vector<std::string_view> SheetNames() {
  std::vector<std::string_view> names;
  for (const WorkbookSheetColumns& sheet : kWorkbookSheets) names.push_back(sheet.sheet);
  return names;
}

}  // namespace

WorkbookPlace SheetRow::Place(std::string_view column) const {
  return {sheet_->name_, number(), std::string(column)};
}

std::string SheetRow::Text(std::string_view column) const {
  const auto& columns = sheet_->columns_;
  const auto at = std::find(columns.begin(), columns.end(), column);
  // Also the case for a column the header misspells, since the constructor stores an empty name in
  // its place.
  if (at == columns.end()) return "";
  const auto& row = sheet_->sheet_->rows[index_];
  const auto position = static_cast<std::size_t>(at - columns.begin());
  // A row may be shorter than the header; its missing cells read as empty.
  return position < row.size() ? Trimmed(row[position]) : "";
}

void SheetRow::Problem(std::string_view column, std::string what, std::string fix) const {
  sheet_->problems_->push_back({Place(column), std::move(what), std::move(fix)});
}

std::string SheetRow::Required(std::string_view column, std::string_view fix) const {
  std::string text = Text(column);
  // The empty text is still returned, so the caller can go on and gather further problems from the
  // same workbook.
  if (text.empty()) Problem(column, "empty", std::string(fix));
  return text;
}

bool SheetRow::YesNo(std::string_view column, bool fallback) const {
  std::string text = Text(column);
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // beyond ASCII can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (text.empty()) return fallback;
  if (text == "yes" || text == "true" || text == "1") return true;
  if (text == "no" || text == "false" || text == "0") return false;
  // Reads the cell again so that the message quotes it as written, not in lower case.
  Problem(column, "\"" + Text(column) + "\" is not yes or no", "write yes or no");
  return fallback;
}

std::optional<long> SheetRow::WholeNumber(std::string_view column, long least, long most,
                                          std::optional<long> fallback) const {
  const std::string text = Text(column);
  const std::string range = std::to_string(least) + " to " + std::to_string(most);
  if (text.empty()) {
    if (!fallback) Problem(column, "empty", "write a whole number from " + range);
    return fallback;
  }
  long value = 0;
  // from_chars stops at the first character that does not fit, so the end test is what rejects
  // "12abc" or "3.5". A number too large for long comes back as an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < least ||
      value > most) {
    Problem(column, "\"" + text + "\" is not a whole number from " + range,
            "write a whole number from " + range);
    // Not the fallback, even when one was given: that stands for an empty cell only, so a caller
    // can tell a bad value from a default.
    return std::nullopt;
  }
  return value;
}

SheetRows::SheetRows(const Workbook& workbook, std::string_view sheetName, bool required,
                     WorkbookProblems& problems)
    : name_(sheetName), problems_(&problems) {
  // The name must be one of kWorkbookSheets, as the result is dereferenced directly.
  const WorkbookSheetColumns& known =
      *std::find_if(kWorkbookSheets.begin(), kWorkbookSheets.end(),
                    [&](const WorkbookSheetColumns& sheet) { return sheet.sheet == sheetName; });
  for (const WorkbookSheet& sheet : workbook.sheets) {
    // Keeps a pointer into the workbook, which must therefore outlive this object. If several
    // sheets have the name, the last one is used.
    if (sheet.name == known.sheet) sheet_ = &sheet;
  }
  if (sheet_ == nullptr) {
    if (required) {
      problems.push_back({{name_, 0, ""}, "the workbook has no such sheet",
                          "add the sheet " + name_ + ", its first row naming its columns"});
    }
    return;
  }
  if (sheet_->rows.empty()) return;
  const std::vector<std::string_view> knownColumns(known.columns.begin(), known.columns.end());
  for (std::size_t at = 0; at < sheet_->rows[0].size(); ++at) {
    std::string column = Trimmed(sheet_->rows[0][at]);
    const bool isKnown =
        std::find(knownColumns.begin(), knownColumns.end(), column) != knownColumns.end();
    const bool repeated = std::find(columns_.begin(), columns_.end(), column) != columns_.end();
    if (!column.empty() && !isKnown) {
      problems.push_back({{name_, 1, column}, "no such column",
                          "call it " + NearestName(column, knownColumns)});
    } else if (!column.empty() && repeated) {
      problems.push_back({{name_, 1, column}, "the column is named twice",
                          "keep one column of the name"});
    }
    // Pushes one entry for each header cell, blank for an unknown or repeated name, so that an
    // index in columns_ is also the cell's index in a row. The header "name, nmae, label" gives
    // "name", "", "label", and label is still read from position 2.
    columns_.push_back(isKnown && !repeated ? std::move(column) : std::string());
  }
}

std::vector<SheetRow> SheetRows::Rows() const {
  std::vector<SheetRow> rows;
  if (sheet_ == nullptr) return rows;
  for (std::size_t index = 1; index < sheet_->rows.size(); ++index) {
    // Empty rows are skipped but still counted, so index 3 is reported as row 4, as the
    // spreadsheet numbers it. Each SheetRow points back to this object, which must stay in place
    // while the rows are used.
    if (!IsEmptyRow(sheet_->rows[index])) rows.emplace_back(*this, index);
  }
  return rows;
}

void CheckSheetNames(const Workbook& workbook, WorkbookProblems& problems) {
  const std::vector<std::string_view> known = SheetNames();
  for (const WorkbookSheet& sheet : workbook.sheets) {
    // The match is exact, so "Survey" is reported with "survey" as the nearest name. To SheetRows
    // a misnamed optional sheet just looks absent, which it does not report.
    if (std::find(known.begin(), known.end(), sheet.name) == known.end()) {
      problems.push_back(
          {{sheet.name, 0, ""}, "no such sheet", "call it " + NearestName(sheet.name, known)});
    }
  }
}

}  // namespace ardeno::tools
