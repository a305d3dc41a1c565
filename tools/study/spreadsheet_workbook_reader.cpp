// A study workbook kept as a .xlsx or .ods file, read with liborcus into its
// spreadsheet model; each cell is taken as the text the spreadsheet shows.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ixion/address.hpp>
#include <ixion/cell_access.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <memory>

#include "platform/bounded_read.h"
#include "platform/desktop_date_time.h"
#include "platform/error.h"
#include "tools/study/spreadsheet_package_mending.h"
#include "tools/study/workbook_readers.h"

namespace ardeno::tools {

namespace fs = std::filesystem;
namespace ss = orcus::spreadsheet;

namespace {

// A study's workbook is a few thousand cells; far larger is not a workbook of one.
constexpr std::size_t kMaxWorkbookBytes = 64 * 1024 * 1024;

enum class Shown { Number, Date, Time, DateTime };

// The built-in number formats of the file format that show dates and times.
Shown BuiltInShown(std::size_t identifier) {
  if (identifier >= 14 && identifier <= 17) return Shown::Date;
  if ((identifier >= 18 && identifier <= 21) || (identifier >= 45 && identifier <= 47)) {
    return Shown::Time;
  }
  if (identifier == 22) return Shown::DateTime;
  return Shown::Number;
}

// Whether a format code shows a date, a time or both; quoted text and
// bracketed colours are not part of it.
Shown ShownByCode(std::string_view code) {
  bool date = false;
  bool time = false;
  bool inQuote = false;
  bool inBracket = false;
  for (const char c : code) {
    if (c == '"') inQuote = !inQuote;
    if (inQuote) continue;
    if (c == '[') inBracket = true;
    if (c == ']') inBracket = false;
    if (inBracket) continue;
    if (c == 'y' || c == 'Y' || c == 'd' || c == 'D') date = true;
    if (c == 'h' || c == 'H' || c == 's' || c == 'S') time = true;
  }
  if (date && time) return Shown::DateTime;
  if (date) return Shown::Date;
  return time ? Shown::Time : Shown::Number;
}

Shown ShownOf(const ss::document& document, const ss::sheet& sheet, ss::row_t row, ss::col_t col) {
  const ss::styles& styles = document.get_styles();
  const ss::cell_format_t* format = styles.get_cell_format(sheet.get_cell_format(row, col));
  if (format == nullptr) return Shown::Number;
  // The cell format names its number format by the file's identifier, not by position.
  for (std::size_t at = 0; at < styles.get_number_format_count(); ++at) {
    const ss::number_format_t* number = styles.get_number_format(at);
    if (number->identifier == format->number_format && !number->format_string.empty()) {
      return ShownByCode(number->format_string);
    }
  }
  return BuiltInShown(format->number_format);
}

// The shortest decimal that reads back as the same number: 30, not 30.000000.
std::string NumberText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string DateTimeText(double serial, Shown shown) {
  const CalendarTime time = ToCalendar(serial);
  char text[80];
  if (shown == Shown::Time) {
    if (time.second != 0) {
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    } else {
      std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
    }
  } else if (shown == Shown::Date) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.year, time.month, time.day);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
  }
  return text;
}

std::string CellText(const ss::document& document, const ss::sheet& sheet, ss::row_t row,
                     ss::col_t col) {
  const ixion::cell_access cell = document.get_model_context().get_cell_access(
      ixion::abs_address_t(sheet.get_index(), row, col));
  switch (cell.get_value_type()) {
    case ixion::cell_value_t::string: return std::string(cell.get_string_value());
    case ixion::cell_value_t::boolean: return cell.get_boolean_value() ? "true" : "false";
    case ixion::cell_value_t::numeric: {
      const double value = cell.get_numeric_value();
      const Shown shown = ShownOf(document, sheet, row, col);
      return shown == Shown::Number ? NumberText(value) : DateTimeText(value, shown);
    }
    default: return "";
  }
}

WorkbookSheet SheetOf(const ss::document& document, std::size_t index) {
  const ss::sheet& sheet = *document.get_sheet(static_cast<ss::sheet_t>(index));
  WorkbookSheet result{std::string(document.get_sheet_name(static_cast<ss::sheet_t>(index))), {}};
  const ixion::abs_range_t range = sheet.get_data_range();
  if (!range.valid()) return result;
  // Rows from the first so that a row keeps the number the spreadsheet gives it;
  // cells from column A so that a column keeps its place.
  for (ss::row_t row = 0; row <= range.last.row; ++row) {
    std::vector<std::string> cells;
    for (ss::col_t col = 0; col <= range.last.column; ++col) {
      cells.push_back(CellText(document, sheet, row, col));
    }
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    result.rows.push_back(std::move(cells));
  }
  return result;
}

}  // namespace

Workbook ReadSpreadsheet(const fs::path& file) {
  ss::document document({1048576, 16384});
  ss::import_factory factory(document);
  const bool ods = file.extension() == ".ods";
  const std::string bytes = MendedSpreadsheetPackage(
      platform::ReadBoundedFile(file.string(), kMaxWorkbookBytes, "the largest study workbook"),
      ods ? SpreadsheetPackage::Ods : SpreadsheetPackage::Xlsx);
  try {
    if (ods) {
      orcus::orcus_ods(&factory).read_stream(bytes);
    } else {
      orcus::orcus_xlsx(&factory).read_stream(bytes);
    }
  } catch (const std::exception& failure) {
    throw Error(kErrRunTime, "cannot read the workbook " + file.string() + ": " + failure.what());
  }
  Workbook workbook;
  bool anyCell = false;
  for (std::size_t index = 0; index < document.get_sheet_count(); ++index) {
    workbook.sheets.push_back(SheetOf(document, index));
    anyCell = anyCell || !workbook.sheets.back().rows.empty();
  }
  // A writer's form liborcus cannot read and nothing mends is better said than
  // taken for a workbook of empty sheets.
  if (!workbook.sheets.empty() && !anyCell) {
    throw Error(kErrRunTime, "no cell of the workbook " + file.string() +
                                 " could be read; open it in LibreOffice or Excel and save "
                                 "it again, or give it as .ods or a folder of CSV files");
  }
  return workbook;
}

}  // namespace ardeno::tools
